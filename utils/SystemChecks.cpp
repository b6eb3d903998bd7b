/*
 * Thin wrappers over platform queries for connectivity, bitness, administrator rights and the
 * console user; only CheckNetwork adds logic, packing the connectivity flags and a verdict into
 * one word.
 */
#include "utils/SystemChecks.h"

#include "platform/Accounts.h"
#include "platform/Network.h"
#include "platform/SystemInfo.h"
#include "utils/Log.h"

namespace Utils {

uint32_t CheckNetwork() {
    const platform::Connectivity c = platform::GetConnectivity();
    // Connectivity that cannot be determined returns 0.
    if (!c.available) return 0;
    uint32_t verdict = 0;
    if (c.flags == 0) {
        UTILS_LOG_PLAIN(L"GetConnectivity %d", static_cast<int>(c.flags));
        verdict = 1;
    } else if (!c.connectedToInternet) {
        UTILS_LOG_PLAIN(L"get_IsConnectedToInternet:%d", 0);
        verdict = 2;
    }
    // Example: flags 0x0003 with no internet gives 0x0003 | (2 << 16) = 0x00020003; flag bits
    // above 16 are dropped.
    return (c.flags & 0xFFFF) | (verdict << 16);
}

bool Is64BitSystem() { return platform::Is64BitSystem(); }
bool IsAdminToken() { return platform::IsAdminToken(); }
bool IsAdminUser(const std::wstring& userName) { return platform::IsAdminUser(userName); }

bool GetConsoleUserName(std::wstring& name) {
    std::wstring n;
    if (!platform::GetConsoleUserName(n)) return false;
    name = n;
    return true;
}

}  // namespace Utils
