#include "app/entry/InstallerMain.h"

#include "app/InstallerConfig.h"
#include "app/InstallerCrashFilter.h"
#include "app/InstallerTracking.h"
#include "app/entry/InstallerWindows.h"
#include "app/ProductConstants.h"
#include "platform/CrashHandler.h"
#include "platform/Curl.h"
#include "platform/Hardening.h"
#include "utils/SingleInstance.h"

namespace app {

int InstallerMain() {
    InstallerConfig& config = InstallerConfig::Instance();

    // 1. Keep foreign libraries out of the processes we start.
    platform::HardenLibrarySearch();
    // 2. Crash filter.
    platform::InstallCrashFilter(&InstallerCrashFilter);
    // 3. Transfer library; a failure leaves the multi-part downloader disabled.
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        config.CurlReady = false;
        // No tracker exists yet, so the tracking function drops this report.
        TrackInstallerTask(L"libcurl初始化失败", 0.0f, L"", {{L"AB", kAbGroup}});
    }
    // 4. One installer at a time.
    Utils::SingleInstance instance(kSingleInstanceName);
    if (!instance.Acquire()) return -1;
    // 5. Analytics as the INI file or the defaults left it.
    if (config.IsEnableAppAnalytics) StartTracker();
    // 6. Switches override the INI file and defaults for the rest of the run.
    config.ApplyCommandLine();

    // 7, 8. The skinned main window, run modally.
    InstallerWindows windows;
    const int status = windows.Run();

    // 9, 10. Analytics as the command line left it: send what is queued.
    if (config.IsEnableAppAnalytics) StopTracker();
    // 11. Tear-down in reverse order.
    curl_global_cleanup();
    // 12. The windows, with the chain and the network check they own.
    windows.Close();
    // 13. Release the single-instance guard.
    instance.Release();
    return status;
}

}  // namespace app
