#pragma once
#include <string>

namespace Utils {

// Family ("Windows", or "Linux" here) and version name ("7", "Debian 12").
void GetOSVersionName(std::wstring& family, std::wstring& version);

}  // namespace Utils
