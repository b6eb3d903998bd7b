#pragma once
// What the program tells the tracker about itself. All strings UTF-8.
#include <string>

namespace tarvo::tracking {

struct TrackerConfig {
    std::string appName;  // also the folder and file-name prefix of the analytics files
    std::string appVersion;
    std::string appStore;      // distribution channel
    std::string dlAppId;       // product the program fetches (may be empty)
    std::string dlAppVersion;  // its version (may be empty)
    std::string logFilePath;   // empty: <analytics dir><app name>_TVSLog.txt
    int edition = 0;           // 0 "china", 1 "overseas"
    std::string serverUrl;     // empty: the default collection endpoint
};

// "https://" + the configured analytics host + "/collect?project=pc".
std::string DefaultCollectionUrl();

}  // namespace tarvo::tracking
