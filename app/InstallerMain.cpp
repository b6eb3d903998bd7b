#include "app/InstallerMain.h"

#include "app/InstallerConfig.h"
#include "app/ProductConstants.h"
#include "platform/CrashHandler.h"
#include "platform/Hardening.h"
#include "utils/SingleInstance.h"

#include <curl/curl.h>

namespace app {

long InstallerCrashFilter() {
    // Crash reports go through the installer tracking functions; until they
    // exist there is nothing to report to.
    return 0;
}

int InstallerMain() {
    InstallerConfig& config = InstallerConfig::Instance();

    // 1. Keep foreign libraries out of the processes we start.
    platform::HardenLibrarySearch();
    // 2. Crash filter.
    platform::InstallCrashFilter(&InstallerCrashFilter);
    // 3. Transfer library; a failure leaves the multi-part downloader disabled.
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) config.CurlReady = false;
    // 4. One installer at a time.
    Utils::SingleInstance instance(kSingleInstanceName);
    if (!instance.Acquire()) return -1;
    // 6. Switches override the INI file and defaults for the rest of the run.
    config.ApplyCommandLine();

    // 11. Tear-down in reverse order.
    curl_global_cleanup();
    // 13. Release the single-instance guard.
    instance.Release();
    return 0;
}

}  // namespace app
