#pragma once
// What the installer reads and leaves about an installed product: the two
// values under the product's key, "set.ini" in the installation folder and
// the analytics settings file in the per-user data folder. Called on the
// user-interface thread only. Write failures are ignored, as nothing the
// user could do about them would change the installation.
#include <string>

namespace app {

// Kept by the main window; filled by the functions below.
struct InstallationState {
    std::wstring existingDir;          // "InstallPath", empty when not installed
    std::wstring previousUninstaller;  // "UnInstallEp" or existingDir + "/uninst.ep"
    bool consoleUserIsAdmin = false;
    bool tokenIsAdmin = false;

    bool installed() const { return !existingDir.empty(); }
};

void ReadInstallationRecord(InstallationState& state);
void WriteInstallationRecord(const std::wstring& installDir, const std::wstring& reportedUninstaller);
// The installer's name, a fresh device id and the analytics settings path
// into "set.ini"; the update time into the analytics settings file.
void WriteProductSettings(const std::wstring& installDir);

// Also sets the two administrator flags of `state`.
std::wstring GetDefaultInstallDir(InstallationState& state);
bool IsDefaultInstallDir(InstallationState& state, const std::wstring& folder);
// The default folder when `editText` names it; else editText + "/ZXZaduvEzerir".
std::wstring GetCustomInstallDir(InstallationState& state, const std::wstring& editText);
// True when an update into the existing folder may skip the uninstall.
bool ShouldSkipUninstall(const InstallationState& state, const std::wstring& chosenDir);

// The per-user data folder that holds "TVAnalytics.ini".
std::wstring ProductDataFolder();

// Process id of a running program with this executable name; 0 when none.
int FindRunningProcess(const std::wstring& exeName);

}  // namespace app
