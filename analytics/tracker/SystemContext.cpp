/*
 * Answers the tracker's questions about the machine: OS family and version name, bitness, a
 * user-agent string and the locale. Each no-argument function reads the platform and hands the raw
 * numbers or strings to its pure overload (WindowsVersionName, BuildUserAgent, the two-argument
 * ResolveLocale), which does the mapping.
 */
#include "analytics/tracker/SystemContext.h"

#include "platform/SystemInfo.h"
#include "platform/Text.h"

namespace tarvo::tracking {

OsNameAndVersion GetOsNameAndVersion() {
    // On Windows the real version numbers through the 64-bit-aware table
    // below; elsewhere the system's own name.
    if (const auto v = platform::GetWindowsVersionNumbers())
        return {"Windows", WindowsVersionName(v->major, v->minor, v->build, platform::Is64BitSystem(), v->serverR2)};
    // Reached when the platform reports no Windows version numbers; the wide family and version
    // names are converted to UTF-8.
    const platform::OsVersionName os = platform::GetOsVersionName();
    return {platform::WideToUtf8(os.family), platform::WideToUtf8(os.version)};
}

std::string WindowsVersionName(uint32_t major, uint32_t minor, uint32_t build, bool is64Bit, bool serverR2) {
    build &= 0xFFFF;
    if (major <= 4) return "XP-";
    if (major == 5) {
        if (minor == 0) return "2K";
        if (minor == 1) return "XP";
        // In 5.2 the 64-bit flag is tested before serverR2, so a 64-bit system is "XP64" whatever
        // serverR2 says.
        if (minor == 2) return is64Bit ? "XP64" : serverR2 ? "Server 2003 R2" : "Server 2003";
        return "XP+";
    }
    if (major == 6) {
        if (minor == 0) return is64Bit ? "Vista64" : "Vista";
        // For 6.1 and 6.2 the bitness marks the 32-bit case ("7-32", "8-32"), unlike 6.0, where it
        // marks the 64-bit one ("Vista64"); 6.3 ignores it.
        if (minor == 1) return is64Bit ? "7" : "7-32";
        if (minor == 2) return is64Bit ? "8" : "8-32";
        if (minor == 3) return "8.1";
        return "8.1+";
    }
    if (major == 10) {
        // 10.0 build 19045 gives "10", build 22621 gives "11"; major 10 with any other minor is
        // "11+".
        if (minor == 0) return build < 22000 ? "10" : "11";
        return "11+";
    }
    // Majors 7 to 9 and above 10 get the numeric form: 11, 0, 100 gives "11.0.100".
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

bool Is64BitSystem() { return platform::Is64BitSystem(); }

std::string BuildUserAgent(const OsNameAndVersion& os, bool is64Bit) {
    // The architecture tag is "Win" only for the exact name "Windows"; any other family name is
    // used as is.
    const std::string arch = os.name == "Windows" ? "Win" : os.name;
    return "Mozilla/5.0(" + os.name + " " + os.version + "; " + arch + (is64Bit ? "64;)" : "32;)");
}

std::string BuildUserAgent() { return BuildUserAgent(GetOsNameAndVersion(), Is64BitSystem()); }

LocaleParts ResolveLocale(const std::string& configuredLocale, const std::string& systemTag) {
    // A configured value wins as soon as it contains "_": "zh_CN" becomes {"zh_CN", "zh", "CN"},
    // with no length check on its parts. A value without "_", such as "zh", falls through to the
    // system tag.
    if (const size_t cut = configuredLocale.find('_'); cut != std::string::npos)
        return {configuredLocale, configuredLocale.substr(0, cut), configuredLocale.substr(cut + 1)};
    const size_t dash = systemTag.find_first_of("-_");
    // A tag with no separator, a leading one ("-US") or a trailing one ("en-") gives the empty
    // result.
    if (dash == std::string::npos || dash == 0 || dash + 1 >= systemTag.size()) return {};
    // Language and country are the first two subtags, each at most 15 characters.
    const std::string language = systemTag.substr(0, dash);
    std::string country = systemTag.substr(dash + 1);
    // Later subtags are cut off, so "de-DE-1996" leaves country "DE". "en--x" leaves an empty
    // country, which the next check rejects.
    if (const size_t more = country.find_first_of("-_"); more != std::string::npos) country.resize(more);
    if (language.size() > 15 || country.empty() || country.size() > 15) return {};
    return {language + "_" + country, language, country};
}

LocaleParts ResolveLocale(const std::string& configuredLocale) {
    // The user's locale name arrives as a wide string and is converted to UTF-8 before parsing.
    return ResolveLocale(configuredLocale, platform::WideToUtf8(platform::GetUserLocaleName()));
}

}  // namespace tarvo::tracking
