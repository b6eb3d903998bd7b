#include "app/InstallerCrashFilter.h"
#include "app/InstallerTracking.h"
#include "app/ProductConstants.h"

namespace app {

long InstallerCrashFilter() {
    // The counted task first, so that the crash event sends everything queued.
    TrackInstallerTask(L"崩溃退出", 0.0f, L"", {{L"AB", kAbGroup}});
    TrackInstallerCrash();
    return 0;
}

}  // namespace app
