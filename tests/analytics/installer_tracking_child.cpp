// Drives the installer tracking functions in a real process, with the
// analytics steps of the process entry around them, for the end-to-end
// tests (the installer's window, which makes these reports in a real run,
// is not scripted here). The configuration comes from the INI file beside
// this program and the command line, as for the installer; the steps are read
// from the command line in its Windows form, so that they arrive whole
// whatever the narrow code page.
//
//   installer_tracking_child [-switch=value...] step...
//   step: click:NAME | view | task:NAME:ELAPSED[:REASON] | crash
#include <cstdlib>
#include <string>
#include <vector>

#include "app/InstallerConfig.h"
#include "app/InstallerCrashFilter.h"
#include "app/InstallerTracking.h"
#include "platform/CommandLine.h"
#include "platform/CrashHandler.h"
#include "tests/support/DeliberateCrash.h"

namespace {

std::vector<std::wstring> Split(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(L':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::wstring::npos) return parts;
        start = colon + 1;
    }
}

}  // namespace

int main() {
    app::InstallerConfig& config = app::InstallerConfig::Instance();
    platform::InstallCrashFilter(&app::InstallerCrashFilter);
    if (config.IsEnableAppAnalytics) app::StartTracker();
    config.ApplyCommandLine();

    const app::InstallerPropertyMap ab{{L"AB", config.ABGroup}};
    const std::vector<std::wstring> args = platform::SplitCommandLine(platform::GetCommandLine());
    for (size_t i = 1; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg.rfind(L"-", 0) == 0) continue;  // a switch, applied above
        const std::vector<std::wstring> step = Split(arg);
        if (step[0] == L"click" && step.size() > 1) {
            app::TrackInstallerClick(ab, step[1]);
        } else if (step[0] == L"view") {
            app::TrackInstallerView(ab);
        } else if (step[0] == L"task" && step.size() > 2) {
            app::TrackInstallerTask(step[1], std::stof(step[2]), step.size() > 3 ? step[3] : L"", ab);
        } else if (step[0] == L"crash") {
            StoreThroughNull();
        } else {
            return 2;
        }
    }
    if (config.IsEnableAppAnalytics) app::StopTracker();
    return 0;
}
