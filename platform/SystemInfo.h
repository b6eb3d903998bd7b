#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct OsVersionName {
    std::wstring family;   // "Windows" on Windows, "Linux" here
    std::wstring version;  // e.g. "7", "10+", "Debian 12"
};

// The version name the route rule and analytics use. Pure mapping of the
// Windows version numbers, kept for the Windows build and its tests:
// `serverR2` is the R2 edition metric, consulted for 5.2 only.
std::wstring WindowsVersionName(uint32_t major, uint32_t minor, uint32_t build, bool serverR2);

// The running Windows's real version numbers (the build's low 16 bits);
// nothing on other systems.
struct WindowsVersionNumbers {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    bool serverR2 = false;  // the R2 edition metric
};
std::optional<WindowsVersionNumbers> GetWindowsVersionNumbers();

// The running system: on Linux family "Linux" and the PRETTY name from
// /etc/os-release reduced to "<NAME> <VERSION_ID>" (e.g. "Debian 12").
OsVersionName GetOsVersionName();

bool Is64BitSystem();

// The user's locale as a language tag ("zh-CN", "en-US"); empty when unknown.
std::wstring GetUserLocaleName();

}  // namespace platform
