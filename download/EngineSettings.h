#pragma once
// The configuration values and hooks that the engine needs from its owner.
// The engine reads no global state: the process entry fills one of these from
// its configuration record, tests and tools fill their own.
#include <functional>
#include <map>
#include <string>

// Installer property map of the analytics task events (only "AB" is used).
using InstallerProperties = std::map<std::wstring, std::wstring>;

// Reports an analytics task event: (task name, elapsed seconds, reason,
// properties). Called from worker threads; must be safe there.
using TaskReporter = std::function<void(const std::wstring& task, double elapsed, const std::wstring& reason,
                                        const InstallerProperties&)>;

struct EngineSettings {
    // False when libcurl's global initialisation failed at start-up; the
    // multi-part downloader then starts no transfer.
    bool curlReady = true;

    // Receives the "下载失败原因" report of a failed length query. May be empty.
    TaskReporter reportTask;

    // Downloader choice: 2 system downloader, 3 multi-part, anything else the
    // single-stream downloader.
    int downloadType = 1;

    // Extra arguments appended to the package's command line; may be empty.
    std::wstring installCommand;

    // A transfer that moves less than 1 byte per second for this many seconds
    // is aborted (libcurl code 28) and goes through the retry budget. Tests
    // shorten it; the product keeps 60.
    long stallSeconds = 60;

    // Certificate authorities to trust instead of the system's store (a PEM
    // file); empty, as in the product, means the system's. Checks of the
    // certificate and the host name stay on either way.
    std::wstring caFile;
};
