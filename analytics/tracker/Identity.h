#pragma once
// The analytics user identity and the INI file that keeps it across runs.
//
// Owner: the tracker context (one per tracker). Not synchronised: loaded and
// saved by the tracker's initialisation, its shutdown and the operations
// that change the identity, none of which run beside other operations.
// A file that cannot be read leaves the defaults; a failed write is silent.
#include <string>

namespace tarvo::tracking {

struct IdentityPaths {
    std::string identityFile;        // <dir><app name>_TVSConfigure.ini
    std::string analyticsDirectory;  // ends with a separator
};

struct Identity {
    bool isLogined = false;
    std::string userId;             // login id; empty when anonymous
    std::string distinctId;         // the id written into records
    std::string primaryDistinctId;  // the first anonymous id of this installation
    int vipLevel = 0;
    std::string collectionUrl;  // the endpoint this identity belongs to
    IdentityPaths paths;
};

// "Set.ini" beside the program (section "Install", key "TVAnalyticsIni") may
// name the identity file; otherwise it lives in <local data>/TVLocal/<app>/.
// Missing folders are created.
IdentityPaths ResolveIdentityPath(const std::string& appName);
// The same with the program's folder given (tests).
IdentityPaths ResolveIdentityPath(const std::string& appName, const std::wstring& programFolder);

// Reads the "Base" keys; a missing distinct id gets a new one, saved at once.
void LoadIdentity(Identity& identity);
void SaveIdentity(const Identity& identity);
void WriteUninstallInfo(const Identity& identity, const std::string& appStore, const std::string& appName,
                        const std::string& appVersion);

// Run by the tracker's initialisation once the collection URL is known:
// load; a different URL than the stored one logs out and goes back to the
// primary distinct id (making one on the first run); no user id logs out.
void InitialiseIdentity(Identity& identity, const std::string& collectionUrl);

}  // namespace tarvo::tracking
