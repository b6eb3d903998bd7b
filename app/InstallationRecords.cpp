/*
 * Reads and writes what the installer keeps about an installation: the install path and
 * uninstaller under the product's registry key, set.ini in the installation folder, and the
 * analytics settings file in the per-user data folder. ReadInstallationRecord fills
 * InstallationState, and GetDefaultInstallDir uses it to choose a target folder. The path helpers
 * check the user's typed folder against that default.
 */
#include "app/InstallationRecords.h"

#include "app/ProductConstants.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/ProcessList.h"
#include "utils/Folders.h"
#include "utils/Format.h"
#include "utils/Guid.h"
#include "utils/Registry.h"
#include "utils/SystemChecks.h"

namespace app {

using platform::PathCombine;

void ReadInstallationRecord(InstallationState& state) {
    // Both fields are cleared first, so a value missing from the registry leaves an empty string
    // rather than a stale one.
    state.existingDir.clear();
    state.previousUninstaller.clear();
    uint32_t type = 0;
    Utils::ReadRegString(L"InstallPath", type, state.existingDir);
    Utils::ReadRegString(L"UnInstallEp", type, state.previousUninstaller);
    // When only the install path is recorded, the uninstaller is taken to be the standard file in
    // that folder.
    if (state.previousUninstaller.empty() && !state.existingDir.empty())
        state.previousUninstaller = PathCombine(state.existingDir, kUninstallerFile);
}

void WriteInstallationRecord(const std::wstring& installDir, const std::wstring& reportedUninstaller) {
    Utils::WriteRegString(L"InstallPath", installDir);
    const std::wstring uninstaller =
        reportedUninstaller.empty() ? PathCombine(installDir, kUninstallerFile) : reportedUninstaller;
    // The uninstaller path is recorded only when that file exists.
    if (platform::PathExists(uninstaller)) Utils::WriteRegString(L"UnInstallEp", uninstaller);
}

std::wstring ProductDataFolder() {
    std::wstring base;
    // APPDATA is used when set and non-empty; otherwise the common documents folder. If both are
    // empty, the result is empty.
    if (auto appData = platform::GetEnv(L"APPDATA"); appData && !appData->empty()) base = *appData;
    else base = platform::GetSpecialFolder(platform::SpecialFolder::CommonDocuments);
    if (base.empty()) return {};
    return PathCombine(PathCombine(base, kDataFolderName), kProductId);
}

void WriteProductSettings(const std::wstring& installDir) {
    const std::wstring settings = PathCombine(installDir, kSettingsFile);
    const std::wstring store = platform::PathFileName(platform::GetModuleFileName());
    platform::WritePrivateProfileString(L"Install", L"APPStore", store, settings);
    platform::WritePrivateProfileString(L"Install", L"AppName", kProductId, settings);
    // A new GUID is written on each call, so every run of this function replaces the device id.
    platform::WritePrivateProfileString(L"Install", L"DeviceID", Utils::NewGuidString(), settings);

    const std::wstring dataFolder = ProductDataFolder();
    // Without a data folder that can be created, set.ini keeps only the three values above, and no
    // analytics file is written.
    if (dataFolder.empty() || !Utils::CreateDirectories(dataFolder)) return;
    const std::wstring analyticsIni = PathCombine(dataFolder, L"TVAnalytics.ini");
    platform::WritePrivateProfileString(L"Install", L"TVAnalyticsIni", analyticsIni, settings);
    const platform::LocalTime t = platform::GetLocalTime();
    // Fields are zero-padded to two digits, except the year.
    const std::wstring now = Utils::FormatString(L"%d-%02d-%02d %02d:%02d:%02d", int{t.year}, int{t.month}, int{t.day},
                                                 int{t.hour}, int{t.minute}, int{t.second});
    platform::WritePrivateProfileString(L"Init", L"UpdateTime", now, analyticsIni);
}

std::wstring GetDefaultInstallDir(InstallationState& state) {
    std::wstring user;
    // Both admin flags are set before any return, so every call refreshes them.
    state.consoleUserIsAdmin = Utils::GetConsoleUserName(user) && Utils::IsAdminUser(user);
    state.tokenIsAdmin = Utils::IsAdminToken();

    // An existing installation wins only when its uninstaller still exists; a dangling record
    // falls through to the fresh-install choices.
    if (!state.existingDir.empty() && platform::PathExists(state.previousUninstaller)) return state.existingDir;

    // Only a console user and process token that are both admin get the roaming folder under
    // APPDATA; everyone else gets Program Files (x86), or Program Files when that is empty.
    if (state.consoleUserIsAdmin && state.tokenIsAdmin) {
        if (auto appData = platform::GetEnv(L"APPDATA"); appData && !appData->empty())
            return PathCombine(PathCombine(*appData, kRoamingFolderName), kProductId);
    }
    std::wstring programFiles = platform::GetSpecialFolder(platform::SpecialFolder::ProgramFilesX86);
    if (programFiles.empty()) programFiles = platform::GetSpecialFolder(platform::SpecialFolder::ProgramFiles);
    return PathCombine(programFiles, kProductId);
}

bool IsDefaultInstallDir(InstallationState& state, const std::wstring& folder) {
    return platform::PathsNameSameFolder(GetDefaultInstallDir(state), folder);
}

std::wstring GetCustomInstallDir(InstallationState& state, const std::wstring& editText) {
    std::wstring folder = GetDefaultInstallDir(state);
    // Typing the default folder keeps it unchanged; any other text gets the product id appended,
    // so "D:\Apps" becomes "D:\Apps" plus the product id as a last part.
    if (platform::PathsNameSameFolder(folder, editText)) return folder;
    return PathCombine(editText, kProductId);
}

bool ShouldSkipUninstall(const InstallationState& state, const std::wstring& chosenDir) {
    // Only an update into the already-installed folder can skip the uninstall.
    if (!platform::PathsNameSameFolder(state.existingDir, chosenDir)) return false;
    const std::wstring value = platform::GetPrivateProfileString(L"Uninstall", L"IsOverride", L"true", 20,
                                                                 PathCombine(chosenDir, kSettingsFile));
    // A missing key reads as "true", so skipping needs an explicit "false".
    return value == L"false";
}

int FindRunningProcess(const std::wstring& exeName) { return platform::FindProcessByExeName(exeName); }

}  // namespace app
