#include "platform/SystemInfo.h"

#include "platform/Text.h"

#include <initializer_list>
#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace platform {

std::wstring WindowsVersionName(uint32_t major, uint32_t minor, uint32_t build, bool serverR2) {
    build &= 0xFFFF;
    if (major <= 4) return L"XP-";
    std::wstring name;
    if (major == 5) {
        if (minor == 0) name = L"2K";
        else if (minor == 1) name = L"XP";
        else if (minor == 2) name = serverR2 ? L"Server 2003 R2" : L"Server 2003";
        else name = L"XP+";
    } else if (major == 6) {
        if (minor == 0) name = L"Vista";
        else if (minor == 1) name = L"7";
        else if (minor == 2) name = L"8";
        else if (minor == 3) name = L"8.1";
        else name = L"8.1+";
    } else if (major == 10) {
        name = minor == 0 ? L"10" : L"10+";
    }
    if (name.empty())
        name = std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build);
    return name;
}

OsVersionName GetOsVersionName() {
    OsVersionName out{L"Linux", L""};
    std::map<std::string, std::string> fields;
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string v = line.substr(eq + 1);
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
        utsname u {};
        if (::uname(&u) == 0) {
            name = u.sysname;
            version = u.release;
        }
    }
    out.version = Utf8ToWide(version.empty() ? name : name + " " + version);
    return out;
}

bool Is64BitSystem() {
    utsname u {};
    if (::uname(&u) != 0) return sizeof(void*) == 8;
    const std::string m = u.machine;
    return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x" || m == "riscv64" ||
           m == "ia64" || m == "arm64";
}

std::wstring GetUserLocaleName() {
    const char* v = nullptr;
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
