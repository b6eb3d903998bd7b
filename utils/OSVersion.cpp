/*
 * Copies the platform's operating-system family and version names into the caller's two strings.
 */
#include "utils/OSVersion.h"

#include "platform/SystemInfo.h"

namespace Utils {

void GetOSVersionName(std::wstring& family, std::wstring& version) {
    const platform::OsVersionName name = platform::GetOsVersionName();
    family = name.family;
    version = name.version;
}

}  // namespace Utils
