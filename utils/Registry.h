#pragma once
// String values under the product's key for the current user.
#include <cstdint>
#include <string>

namespace Utils {

inline constexpr wchar_t kProductRegistryKey[] = L"Software\\TarvoSoft\\ZXZaduvEzerir";

// Stored as the text's UTF-16 code units and a terminator (REG_SZ).
bool WriteRegString(const std::wstring& valueName, const std::wstring& text);
// Text up to the first null; `type` is the stored type. Out-parameters stay
// unchanged on failure.
bool ReadRegString(const std::wstring& valueName, uint32_t& type, std::wstring& text);

}  // namespace Utils
