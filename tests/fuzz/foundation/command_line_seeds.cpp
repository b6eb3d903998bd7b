// Prints, one a line, the command lines the project really makes: the
// installer started with its switches (values from its own defaults), the
// package and the previous version's uninstaller as the engine starts them.
// The build turns each line into a seed of the command-line fuzz target.
#include "app/InstallerConfig.h"
#include "download/CInstaller.h"
#include "download/CUnInstaller.h"
#include "platform/CommandLine.h"
#include "platform/Text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& line) { std::printf("%s\n", platform::WideToUtf8(line).c_str()); }

}  // namespace

int main() {
    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    const std::wstring exe = L"/home/user/下载/ZXZaduvEzerir_online.exe";
    Print(platform::JoinCommandLine({exe}));
    Print(platform::JoinCommandLine({exe, L"-downloadurl=" + config.DownloadUrl, L"-downloadtype=3",
                                     L"-downloadscale=0.5", L"-ischecknet=false", L"-isenableappanalytics=true",
                                     L"-dlappnamesuffix=" + config.DlAppNameSuffix, L"-dlappversion=" + config.Version,
                                     L"-instcmd=-lang=zh \"-x=a b\""}));

    const auto ignore = [](int32_t, double, const std::wstring&) {};
    for (const std::wstring& dir :
         {std::wstring(), std::wstring(L"/opt/ZXZaduvEzerir"), std::wstring(L"/home/user/视频 转换器")}) {
        CInstaller installer(ignore, L"\"/tmp/__Package_ZXZaduvEzerir.exe\"", dir);
        installer.SetSwitches(true, !dir.empty(), false, true);
        installer.SetExtraArguments(config.InstCmd.empty() ? L"-lang=zh" : config.InstCmd);
        Print(installer.BuildCommandLine());
        Print(CUnInstaller::BuildCommandLine((dir.empty() ? L"/opt/x" : dir) + L"/uninst.ep", true, false, dir));
    }
    return 0;
}
