// The demo installation package: installs the demo product into the folder
// the installer names and reports its progress in status lines. The files it
// installs travel inside this program (DemoPayload.h).
//
// Switches: /S -console=show -version= -adminact= -authorizationact= -dsc=
// -ssc= -instdir="<folder>" /D=<folder>. Misbehaviours for tests:
// ZX_DEMO_PACKAGE_MODE (see DemoConsole.h).
#include "DemoConsole.h"
#include "DemoFiles.h"
#include "DemoPayload.h"
#include "DemoShortcuts.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/StandardOutput.h"
#include "platform/Text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace demo;

namespace {

std::string TargetFolder(const Switches& s) {
    if (!s.instDir.empty()) return s.instDir;
    if (!s.slashD.empty()) return s.slashD;
    return JoinPath(platform::WideToUtf8(platform::GetSpecialFolder(platform::SpecialFolder::ProgramFiles)),
                    "ZXZaduvEzerir");
}

// The package's own records in "set.ini", beside what the installer writes
// there later. Written through the platform's INI functions, so the file has
// the encoding the system's INI readers expect.
void WriteSettings(const std::string& folder, bool overridable) {
    const std::wstring settings = platform::Utf8ToWide(JoinPath(folder, "set.ini"));
    platform::WritePrivateProfileString(L"Uninstall", L"IsOverride", overridable ? L"true" : L"false", settings);
    platform::WritePrivateProfileString(L"Uninstall", L"DisplayName", platform::Utf8ToWide(kDisplayName), settings);
    platform::WritePrivateProfileString(L"Uninstall", L"InstallLocation", platform::Utf8ToWide(folder), settings);
}

void SwitchToGbkAndBack(Console& console) {
    console.Line("Encode=936");
    console.Pause(std::chrono::milliseconds(150));
    console.Raw(platform::WideToMultiByte(L"Message=正在安装" + platform::Utf8ToWide(kDisplayName) + L"\n", 936));
    console.Pause(std::chrono::milliseconds(300));
    console.Line("Encode=UTF8");
    console.Pause(std::chrono::milliseconds(150));
}

int Fail(Console& console, const std::string& line) {
    console.Line(line);
    console.Pause(std::chrono::milliseconds(500));  // as after success: let the runner read it
    return 1;
}

}  // namespace

int main() {
    platform::IgnoreBrokenPipe();  // a runner that stops reading must not stop the work
    const Switches sw = ParseSwitches(CommandLineArguments());
    const std::set<std::string> modes = ReadModes("ZX_DEMO_PACKAGE_MODE");
    Console console(sw.console && !modes.count("silent"), modes.count("quick") > 0);
    if (!sw.console) std::fputs("demo package: status lines are printed with -console=show\n", stderr);

    console.Line("Encode=UTF8");
    console.Progress(0.05);
    console.Line("InstallVersion=1.0.0");
    if (modes.count("garbage")) Garbage(console);
    if (modes.count("cp936")) SwitchToGbkAndBack(console);
    if (modes.count("longline")) {
        console.Raw("Message=" + std::string(100 * 1024, 'L') + "\n");
        console.Pause();
    }
    if (modes.count("flood")) Flood(console, 3);

    std::vector<PayloadEntry> files;
    if (!ReadPayload(platform::GetModuleFileName(), files)) return Fail(console, "Error=安装包已损坏");
    console.Progress(0.1);
    if (modes.count("fail")) return Fail(console, "State=Fail");
    if (modes.count("error")) return Fail(console, "Error=磁盘空间不足");

    const std::string folder = TargetFolder(sw);
    std::error_code ec;
    fs::create_directories(Utf8Path(folder), ec);
    if (!fs::is_directory(Utf8Path(folder), ec)) return Fail(console, "Error=无法创建安装目录 " + folder);

    std::vector<std::string> installed;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = JoinPath(folder, files[i].name);
        if (!WriteBytes(path, files[i].bytes)) return Fail(console, "Error=无法写入文件 " + path);
        // On Windows only the owner's write bit counts (read-only or not).
        fs::permissions(Utf8Path(path), static_cast<fs::perms>(files[i].mode), ec);
        installed.push_back(path);
        console.Progress(0.1 + 0.6 * static_cast<double>(i + 1) / static_cast<double>(files.size()));
        if (modes.count("crash") && i == 0) std::abort();
    }

    const std::string exe = JoinPath(folder, kProductExe);
    const std::string uninstaller = JoinPath(folder, kUninstallerName);
    WriteSettings(folder, !modes.count("override"));
    installed.push_back(JoinPath(folder, "set.ini"));
    console.Progress(0.8);

    for (const std::string& shortcut : MakeShortcuts(sw, exe, folder)) installed.push_back(shortcut);
    std::string manifest;
    for (const std::string& p : installed) manifest += p + "\n";
    WriteBytes(JoinPath(folder, kManifestName), manifest);
    console.Progress(0.9);

    console.Line("InstPath=" + folder);
    console.Line("ExePath=" + exe);
    console.Line("UninstExePath=" + uninstaller);
    console.Line("UninstEp=" + uninstaller);
    console.Line("StartupStyle=UserStartup");
    console.Line("Message=" + std::string(kDisplayName) + " 安装完成");
    console.Progress(1.0);
    console.Line("State=Success");
    // The runner looks at whether the package still runs before each read;
    // stay a moment so that the outcome line is read rather than assumed.
    console.Pause(std::chrono::milliseconds(500));
    if (modes.count("linger")) {
        for (int i = 0; i < 10; ++i) console.Line("Detail=still running after the outcome");
        console.Pause(std::chrono::milliseconds(1000));
    }
    return 0;
}
