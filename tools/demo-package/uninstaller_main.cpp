// The demo uninstaller ("uninst.ep" in the installation folder): removes what
// the demo package installed, as listed in the folder's install.lst, and
// reports its progress in status lines.
//
// Switches: /S -adminact= -authorizationact= -console=show _?=<folder>
// (without "_?=" it removes the folder it runs from). Misbehaviours for tests:
// ZX_DEMO_UNINSTALL_MODE (see DemoConsole.h).
#include "DemoConsole.h"
#include "DemoFiles.h"

#include "platform/StandardOutput.h"
#include "platform/Text.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace demo;

int main() {
    platform::IgnoreBrokenPipe();  // a runner that stops reading must not stop the work
    const Switches sw = ParseSwitches(CommandLineArguments());
    const std::set<std::string> modes = ReadModes("ZX_DEMO_UNINSTALL_MODE");
    Console console(sw.console && !modes.count("silent"), modes.count("quick") > 0);

    console.Line("Encode=UTF8");
    console.Progress(0.1);
    if (modes.count("garbage")) Garbage(console);
    if (modes.count("flood")) Flood(console, 3);
    if (modes.count("cp936")) {
        console.Line("Encode=936");  // not understood by the installer's uninstall runner
        console.Pause(std::chrono::milliseconds(150));
        console.Raw(platform::WideToMultiByte(L"Message=正在卸载\n", 936));
        console.Pause();
    }
    if (modes.count("fail")) {
        console.Line("State=Fail");
        console.Pause(std::chrono::milliseconds(500));
        return 1;
    }
    if (modes.count("error")) {
        console.Line("Error=卸载被拒绝");
        console.Pause(std::chrono::milliseconds(500));
        return 1;
    }

    std::error_code ec;
    const std::string folder = !sw.uninstallDir.empty() ? sw.uninstallDir : ModuleFolder();
    if (!fs::is_directory(Utf8Path(folder), ec)) {
        console.Line("Error=安装目录不存在 " + folder);
        return 1;
    }
    std::string list;
    ReadBytes(Utf8Path(JoinPath(folder, kManifestName)), list);
    std::vector<std::string> files;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) files.push_back(line);
    if (files.empty()) {
        console.Line("Error=找不到安装记录 " + folder);
        return 1;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        fs::remove(Utf8Path(files[i]), ec);
        console.Progress(0.1 + 0.8 * static_cast<double>(i + 1) / static_cast<double>(files.size()));
        if (modes.count("crash") && i == 0) std::abort();
    }
    fs::remove(Utf8Path(JoinPath(folder, kManifestName)), ec);
    fs::remove(Utf8Path(folder), ec);  // only when nothing else is left in it
    console.Progress(1.0);
    console.Line("State=Success");
    console.Pause(std::chrono::milliseconds(500));  // let the runner read the outcome before the end
    if (modes.count("linger")) {
        for (int i = 0; i < 10; ++i) console.Line("Detail=still running after the outcome");
        console.Pause(std::chrono::milliseconds(1000));
    }
    return 0;
}
