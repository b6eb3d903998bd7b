#pragma once
#include <string>

namespace platform {

// The process runs with administrator rights (effective uid 0).
bool IsAdminToken();
// The account is an administrator account: root or a member of sudo, wheel
// or admin. False when the account does not exist.
bool IsAdminUser(const std::wstring& userName);
// The login name of the session, else the account of the real uid.
bool GetConsoleUserName(std::wstring& name);

}  // namespace platform
