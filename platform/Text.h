#pragma once
// Code-page conversions in the system's terms. Code page 0 (the ANSI code
// page) is UTF-8 on Linux, as is 65001; other pages go through iconv.
// Invalid input never throws: undecodable bytes become U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kCodePageAnsi = 0;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Empty result when the code page is unknown or the input is empty.
std::wstring MultiByteToWide(std::string_view bytes, unsigned codePage);
std::string WideToMultiByte(std::wstring_view text, unsigned codePage);

std::wstring Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);

// UTF-16 code units, as the Windows APIs and stored registry strings hold them.
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view units);

// ASCII-only case folding, as used for section, key and entry name look-ups.
std::wstring FoldCase(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace platform
