#pragma once
// What one installation attempt asks of the engine: where the package comes
// from and goes, the earlier version's uninstaller, and the package's
// switches. The engine's constructor and SetParams take it whole.
#include <string>

struct InstallRequest {
    std::wstring url;
    // Kept for the caller; the engine does not use it.
    std::wstring existingInstallDir;
    // The earlier version's uninstaller; empty when none is to run.
    std::wstring uninstallerPath;
    std::wstring installDir;
    bool desktopShortcut = true;
    bool quickLaunch = true;
    bool adminAct = true;
    bool authorizationAct = false;
};
