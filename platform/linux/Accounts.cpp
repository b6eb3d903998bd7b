/*
 * Answers account questions on Linux from the passwd and group databases: whether the process runs
 * as root, whether a named user is root or a member of a sudo, wheel or admin group, and the name
 * of the logged-in user.
 */
#include "platform/Accounts.h"

#include "platform/Text.h"

#include <initializer_list>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform {

// Checks the effective uid.
bool IsAdminToken() { return ::geteuid() == 0; }

bool IsAdminUser(const std::wstring& userName) {
    const std::string name = WideToUtf8(userName);
    if (name.empty()) return false;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* res = nullptr;
    if (::getpwnam_r(name.c_str(), &pw, buf.data(), buf.size(), &res) != 0 || !res) return false;
    if (pw.pw_uid == 0) return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // When 64 slots are too few, getgrouplist returns -1 and sets count to the size it needs. The
    // call is retried once with that size.
    if (::getgrouplist(name.c_str(), pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(name.c_str(), pw.pw_gid, groups.data(), &count) < 0) return false;
    }
    // Trims the list to the number of groups actually stored.
    groups.resize(static_cast<size_t>(count));
    for (const char* admin : {"sudo", "wheel", "admin"}) {
        group gr{};
        group* g = nullptr;
        std::vector<char> gbuf(16384);
        // An admin group that does not exist on this system is skipped.
        if (::getgrnam_r(admin, &gr, gbuf.data(), gbuf.size(), &g) != 0 || !g) continue;
        for (gid_t id : groups)
            if (id == g->gr_gid) return true;
    }
    return false;
}

bool GetConsoleUserName(std::wstring& name) {
    // Tries getlogin first, then falls back to the passwd entry of the real uid.
    if (const char* login = ::getlogin(); login && *login) {
        name = Utf8ToWide(login);
        return true;
    }
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* res = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res) != 0 || !res || !pw.pw_name) return false;
    name = Utf8ToWide(pw.pw_name);
    return true;
}

}  // namespace platform
