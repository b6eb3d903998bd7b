/*
 * Describes the system for callers built around Windows version queries: no Windows version
 * numbers, an OS name from os-release or uname, a 64-bit check from the machine name, and a locale
 * name from the environment.
 */
#include "platform/SystemInfo.h"

#include "platform/Text.h"

#include <initializer_list>
#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace platform {

std::optional<WindowsVersionNumbers> GetWindowsVersionNumbers() { return std::nullopt; }

OsVersionName GetOsVersionName() {
    OsVersionName out{L"Linux", L""};
    std::map<std::string, std::string> fields;
    // Only the first os-release file that opens is read; the break keeps the fallback file from
    // being consulted.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string v = line.substr(eq + 1);
            // Strips surrounding quotes only when both ends match, so VERSION_ID="12" gives 12. A
            // later duplicate key overwrites an earlier one.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            fields[line.substr(0, eq)] = v;
        }
        break;
    }
    std::string name = fields.count("NAME") ? fields["NAME"] : std::string();
    // "Debian GNU/Linux" -> "Debian": the distribution's short name.
    if (const size_t sp = name.find(' '); sp != std::string::npos) name.resize(sp);
    std::string version = fields.count("VERSION_ID") ? fields["VERSION_ID"] : std::string();
    if (name.empty()) {
        utsname u{};
        if (::uname(&u) == 0) {
            name = u.sysname;
            version = u.release;
        }
    }
    // NAME="Debian GNU/Linux" with VERSION_ID="12" gives "Debian 12". Without NAME, uname's
    // sysname and kernel release are used; if that also fails, the text is empty.
    out.version = Utf8ToWide(version.empty() ? name : name + " " + version);
    return out;
}

bool Is64BitSystem() {
    utsname u{};
    // If uname fails, the pointer width of this build decides.
    if (::uname(&u) != 0) return sizeof(void*) == 8;
    const std::string m = u.machine;
    return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x" || m == "riscv64" || m == "ia64" ||
           m == "arm64";
}

std::wstring GetUserLocaleName() {
    const char* v = nullptr;
    // The first non-empty variable wins, in POSIX precedence order.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        v = std::getenv(var);
        if (v && *v) break;
        v = nullptr;
    }
    if (!v) return {};
    std::string s = v;
    // "zh_CN.UTF-8@x" -> "zh-CN"
    if (const size_t cut = s.find_first_of(".@"); cut != std::string::npos) s.resize(cut);
    if (s == "C" || s == "POSIX" || s.empty()) return {};
    for (auto& c : s)
        if (c == '_') c = '-';
    return Utf8ToWide(s);
}

}  // namespace platform
