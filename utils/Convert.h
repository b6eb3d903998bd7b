#pragma once
#include <string>
#include <string_view>

namespace Utils {

inline constexpr unsigned CP_ANSI = 0;
inline constexpr unsigned CP_UTF8_ = 65001;

// Empty when the conversion yields nothing (empty input, unknown code page).
std::wstring ToWide(std::string_view text, unsigned codePage);
std::string ToNarrow(std::wstring_view text, unsigned codePage);

}  // namespace Utils
