#pragma once
// Private profile (INI) files with Windows semantics: section and key names
// match case-insensitively, values are trimmed and lose one pair of
// surrounding quotes on read, a value longer than the caller's buffer is cut
// to bufferChars - 1 characters, and a missing file, section or key gives
// the default. Writes keep the rest of the file and replace it atomically.
// Files are UTF-8 on disk (a UTF-8 byte-order mark is accepted on read).
#include <string>
#include <string_view>

namespace platform {

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue, size_t bufferChars,
                                     const std::wstring& path);

// Leading decimal digits (optional sign) of the value; the default when the
// key is missing; 0 when the value does not start with a number.
int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue,
                         const std::wstring& path);

// Creates the file (not its folder) when missing. False when it cannot be
// written.
bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key,
                               std::wstring_view value, const std::wstring& path);

}  // namespace platform
