#pragma once
#include <cstdint>
#include <string>

namespace Utils {

// Connectivity flags in the low 16 bits, verdict in the high 16 bits:
// 0 connected (or not determinable), 1 no connectivity, 2 no internet.
uint32_t CheckNetwork();
bool Is64BitSystem();
bool IsAdminToken();
bool IsAdminUser(const std::wstring& userName);
// Leaves `name` unchanged on failure.
bool GetConsoleUserName(std::wstring& name);

}  // namespace Utils
