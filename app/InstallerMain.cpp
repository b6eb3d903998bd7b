#include "app/InstallerMain.h"

#include "app/InstallerConfig.h"
#include "app/InstallerTracking.h"
#include "app/ProductConstants.h"
#include "platform/CrashHandler.h"
#include "platform/Hardening.h"
#include "platform/Window.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/WindowShadow.h"
#include "ui/MainWnd.h"
#include "utils/SingleInstance.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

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

    // 7. The skin comes from the archive linked into the program; the
    // display is the desktop's (or the virtual screen ZX_DISPLAY names).
    int status = 0;
    std::string displayError;
    std::unique_ptr<ui::CMainWnd> window;
    if (!platform::OpenDisplay(displayError)) {
        std::fprintf(stderr, "installer: no display: %s\n", displayError.c_str());
        status = 1;
    } else {
        SkinUI::CUIManager::SetInstance(nullptr);
        SkinUI::CUIManager::SetUse7zArchive(true);
        SkinUI::CWindowShadow::Initialize();
        // 8. The main window, run modally; a window that cannot be created
        // ends the run at once.
        window = std::make_unique<ui::CMainWnd>();
        if (window->Create(nullptr, kProductDisplayName, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
            window->CenterWindow();
            window->ShowModal();
        }
    }

    // 9, 10. Analytics as the command line left it: send what is queued.
    if (config.IsEnableAppAnalytics) StopTracker();
    // 11. Tear-down in reverse order.
    curl_global_cleanup();
    // 12. The window object, with the chain and the network check it owns.
    window.reset();
    platform::CloseDisplay();
    // 13. Release the single-instance guard.
    instance.Release();
    return status;
}

}  // namespace app
