#pragma once
// The system's wide printf formats are written the Windows way: "%s" takes a
// wide string and "%S" a narrow one. This is the one place that translates
// them to the local run-time library's conventions.
#include <cstdarg>
#include <string>
#include <string_view>

namespace Utils {

// Windows wide-format text -> the same format for this platform's vswprintf.
std::wstring PortableFormat(std::wstring_view windowsFormat);

// Formats with a Windows-style wide format (translated by PortableFormat).
std::wstring FormatString(const wchar_t* windowsFormat, ...);
std::wstring FormatStringV(const wchar_t* windowsFormat, va_list args);

}  // namespace Utils
