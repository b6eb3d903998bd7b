// Windows meaning of the three questions: the process token is a member of
// the built-in Administrators group; the local account has administrator
// privilege (NetUserGetInfo level 1); the user of the active console session.
#include "platform/Accounts.h"

#include "platform/win32/Win32.h"

#include <lm.h>
#include <wtsapi32.h>
#include "platform/SystemNameMacros.h"

namespace platform {

bool IsAdminToken() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                    &administrators))
        return false;
    BOOL member = FALSE;
    const bool ok = ::CheckTokenMembership(nullptr, administrators, &member) != FALSE;
    ::FreeSid(administrators);
    return ok && member;
}

bool IsAdminUser(const std::wstring& userName) {
    if (userName.empty()) return false;
    LPBYTE buffer = nullptr;
    if (::NetUserGetInfo(nullptr, userName.c_str(), 1, &buffer) != NERR_Success || !buffer) {
        if (buffer) ::NetApiBufferFree(buffer);
        return false;
    }
    const bool admin = reinterpret_cast<USER_INFO_1*>(buffer)->usri1_priv == USER_PRIV_ADMIN;
    ::NetApiBufferFree(buffer);
    return admin;
}

bool GetConsoleUserName(std::wstring& name) {
    const DWORD session = ::WTSGetActiveConsoleSessionId();
    if (session == 0xFFFFFFFF) return false;  // no session is attached to the console
    LPWSTR user = nullptr;
    DWORD bytes = 0;
    if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &user, &bytes) || !user)
        return false;
    name = user;
    ::WTSFreeMemory(user);
    return true;
}

}  // namespace platform
