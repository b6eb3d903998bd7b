/*
 * Keeps the user identity in an INI file. ResolveIdentityPath picks the file, either from
 * "Set.ini" or from a default folder under local application data, and creates its folders.
 * LoadIdentity and SaveIdentity read and write the "Base" keys, and WriteUninstallInfo writes a
 * second section. InitialiseIdentity combines them: it loads, then logs out and returns to the
 * primary distinct id when the stored collection URL differs from the current one.
 */
#include "analytics/tracker/Identity.h"

#include <algorithm>

#include "analytics/tracker/DistinctId.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace tarvo::tracking {
namespace {

// Size of the read buffer, in characters.
constexpr size_t kValueChars = 128;  // values of at most 127 characters
constexpr wchar_t kBase[] = L"Base";
constexpr wchar_t kUninstall[] = L"UninstallInfo";

std::wstring W(const std::string& s) { return platform::Utf8ToWide(s); }
std::string U(const std::wstring& s) { return platform::WideToUtf8(s); }

std::string ReadValue(const wchar_t* section, const wchar_t* key, const std::wstring& file) {
    return U(platform::GetPrivateProfileString(section, key, L"", kValueChars, file));
}

void WriteValue(const wchar_t* section, const wchar_t* key, const std::string& value, const std::wstring& file) {
    (void)platform::WritePrivateProfileString(section, key, W(value), file);
}

// Creates every missing level of `folder` (failures are not reported).
void CreateFolders(const std::wstring& folder) {
    std::wstring path;
    size_t start = 0;
    // The "<=" lets the text after the last separator count as a level too, and each longer prefix
    // is created in turn.
    while (start <= folder.size()) {
        size_t end = folder.find(platform::kPathSeparator, start);
        if (end == std::wstring::npos) end = folder.size();
        path = folder.substr(0, end);
        if (!path.empty() && !platform::IsDirectory(path)) (void)platform::CreateDirectory(path);
        start = end + 1;
    }
}

}  // namespace

IdentityPaths ResolveIdentityPath(const std::string& appName, const std::wstring& programFolder) {
    std::wstring configured;
    const std::wstring setIni = platform::PathCombine(programFolder, L"Set.ini");
    if (platform::PathExists(setIni))
        configured = platform::GetPrivateProfileString(L"Install", L"TVAnalyticsIni", L"", kValueChars, setIni);
    // Tested before separators are normalised. A bare file name without any separator falls back
    // to the default folder.
    const bool hasFolder = configured.find_first_of(L"\\/") != std::wstring::npos;
    // Configured paths may be written with either separator; the system's
    // is used from here on.
    const wchar_t other = platform::kPathSeparator == L'\\' ? L'/' : L'\\';
    std::replace(configured.begin(), configured.end(), other, platform::kPathSeparator);

    IdentityPaths paths;
    if (configured.empty() || !hasFolder) {
        const std::wstring base = platform::GetSpecialFolder(platform::SpecialFolder::LocalAppData);
        // Without a data folder nothing is kept (rather than writing below the root).
        if (base.empty()) return paths;
        const std::wstring sep(1, platform::kPathSeparator);
        // For base "D:\Data" and app "Viewer" this gives "D:\Data\TVLocal\Viewer\" and the file
        // "Viewer_TVSConfigure.ini" in it.
        const std::wstring dir = base + sep + L"TVLocal" + sep + W(appName) + sep;
        CreateFolders(dir);
        paths.analyticsDirectory = U(dir);
        paths.identityFile = paths.analyticsDirectory + appName + "_TVSConfigure.ini";
        return paths;
    }
    // rfind + 1 keeps the trailing separator, so "cfg\id.ini" gives the folder "cfg\".
    const std::wstring dir = configured.substr(0, configured.rfind(platform::kPathSeparator) + 1);
    CreateFolders(dir);
    paths.identityFile = U(configured);
    paths.analyticsDirectory = U(dir);
    return paths;
}

IdentityPaths ResolveIdentityPath(const std::string& appName) {
    return ResolveIdentityPath(appName, platform::PathRemoveFileName(platform::GetModuleFileName()));
}

void LoadIdentity(Identity& identity) {
    // vipLevel is not reset, so it keeps its prior value when the file is absent.
    identity.userId.clear();
    identity.distinctId.clear();
    identity.primaryDistinctId.clear();
    identity.isLogined = false;
    identity.collectionUrl.clear();
    const std::wstring file = W(identity.paths.identityFile);
    if (platform::PathExists(file)) {
        identity.distinctId = ReadValue(kBase, L"DistinctId", file);
        identity.primaryDistinctId = ReadValue(kBase, L"PrimaryDistinctId", file);
        // An older file without the key treats the current distinct id as the primary one.
        if (identity.primaryDistinctId.empty()) identity.primaryDistinctId = identity.distinctId;
        identity.userId = ReadValue(kBase, L"UserId", file);
        identity.vipLevel = platform::GetPrivateProfileInt(kBase, L"UserVipLevel", 0, file);
        // Only "OK" counts as logged in; SaveIdentity writes "OK" or "NG".
        identity.isLogined = ReadValue(kBase, L"isLogined", file) == "OK";
        identity.collectionUrl = ReadValue(kBase, L"URL", file);
    }
    if (identity.distinctId.empty()) {
        identity.distinctId = NewDistinctId();
        // Saved right away so the same id is read on the next run; with no identity file path
        // nothing is written.
        SaveIdentity(identity);
    }
}

void SaveIdentity(const Identity& identity) {
    const std::wstring file = W(identity.paths.identityFile);
    if (file.empty()) return;
    WriteValue(kBase, L"DistinctId", identity.distinctId, file);
    WriteValue(kBase, L"PrimaryDistinctId", identity.primaryDistinctId, file);
    WriteValue(kBase, L"UserId", identity.userId, file);
    WriteValue(kBase, L"UserVipLevel", std::to_string(identity.vipLevel), file);
    WriteValue(kBase, L"URL", identity.collectionUrl, file);
    WriteValue(kBase, L"isLogined", identity.isLogined ? "OK" : "NG", file);
}

void WriteUninstallInfo(const Identity& identity, const std::string& appStore, const std::string& appName,
                        const std::string& appVersion) {
    const std::wstring file = W(identity.paths.identityFile);
    if (file.empty()) return;
    WriteValue(kUninstall, L"AppStore", appStore, file);
    WriteValue(kUninstall, L"AppName", appName, file);
    WriteValue(kUninstall, L"AppVersion", appVersion, file);
}

void InitialiseIdentity(Identity& identity, const std::string& collectionUrl) {
    LoadIdentity(identity);
    // A new endpoint drops the login and returns to the primary id, minting one when none is
    // stored.
    if (identity.collectionUrl != collectionUrl) {
        identity.userId.clear();
        identity.isLogined = false;
        if (identity.primaryDistinctId.empty()) {
            identity.distinctId = NewDistinctId();
            identity.primaryDistinctId = identity.distinctId;
        } else {
            identity.distinctId = identity.primaryDistinctId;
        }
        identity.collectionUrl = collectionUrl;
        SaveIdentity(identity);
    }
    // Runs even when the URL matched, so a stored login without a user id is cleared in memory.
    if (identity.userId.empty()) identity.isLogined = false;
}

}  // namespace tarvo::tracking
