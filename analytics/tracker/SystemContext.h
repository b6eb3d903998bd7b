#pragma once
// What the tracker says about the machine: operating-system family and
// version name, bitness, user agent, locale. The Windows answers are kept
// as pure functions so they can be checked on any system.
#include <cstdint>
#include <string>

namespace tarvo::tracking {

struct OsNameAndVersion {
    std::string name;     // "Windows", or "Linux" here
    std::string version;  // e.g. "10", "7-32", "Debian 12"
};

// On Windows: "Windows" and WindowsVersionName of the running system; here
// the platform layer's family ("Linux") and version name ("Debian 12").
OsNameAndVersion GetOsNameAndVersion();

// The analytics version name of a Windows version (major, minor, build's low
// 16 bits): "XP64", "Vista64", "7-32", "8-32" tell the bitness apart, 10.0
// from build 22000 on is "11". Pure, so the Windows answers are checked on
// any system.
std::string WindowsVersionName(uint32_t major, uint32_t minor, uint32_t build, bool is64Bit, bool serverR2);
bool Is64BitSystem();

// "Mozilla/5.0(" + name + " " + version + "; " + ("Win" on Windows, else the
// name) + ("64;)" or "32;)"): "Mozilla/5.0(Windows 10; Win64;)",
// "Mozilla/5.0(Linux Debian 12; Linux64;)".
std::string BuildUserAgent(const OsNameAndVersion& os, bool is64Bit);
std::string BuildUserAgent();

struct LocaleParts {
    std::string locale, language, country;  // all empty when unknown
};
// A configured locale containing "_" is split at the first "_"; otherwise
// the user's system locale gives language and country (both needed).
LocaleParts ResolveLocale(const std::string& configuredLocale);
// The pure part: a configured locale, else a system tag such as "zh-CN".
LocaleParts ResolveLocale(const std::string& configuredLocale, const std::string& systemTag);

}  // namespace tarvo::tracking
