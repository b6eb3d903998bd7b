#pragma once
// The installer's one configuration record. Layers, each overriding the one
// before: built-in defaults, the INI file beside the program, the command
// line. Written only on the user-interface thread before any worker starts;
// read directly afterwards without locks.
#include <cstdint>
#include <string>

namespace app {

class InstallerConfig {
public:
    // The process-wide record, built from the running program's INI file on
    // first use (before the entry point does anything else).
    static InstallerConfig& Instance();

    // Defaults, then the INI file that sits beside `modulePath`.
    explicit InstallerConfig(const std::wstring& modulePath);

    // Applies the route rule, then stores the address.
    void SetDownloadUrl(const std::wstring& url);
    // Applies the switches of `commandLine` (the process's own by default).
    void ApplyCommandLine();
    void ApplyCommandLine(const std::wstring& commandLine);

    std::wstring ProductId;
    std::wstring Version;
    std::wstring ExeName = L"NULL";
    std::wstring DlAppNameSuffix;
    std::wstring DlAppVersion;
    std::wstring InstCmd;
    std::wstring DownloadUrl;
    int32_t DownloadType = 1;
    bool IsCheckNet = false;
    bool IsEnableAppAnalytics = true;
    double DownloadScale = 0.7;
    bool CurlReady = true;
    std::wstring ABGroup;

private:
    void SetConstants();
    void ReadIniFile(const std::wstring& path);
};

// "http(s)://<download host>/software/231".
std::wstring DefaultDownloadUrl();

// Replaces every "${ROUTE}" with the route for `osVersionName`:
// "download_silent_xp" when it contains "XP", else "download_silent".
std::wstring ApplyRouteRule(const std::wstring& url, const std::wstring& osVersionName);

}  // namespace app
