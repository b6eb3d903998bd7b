#pragma once
// Private profile (INI) files with Windows semantics: section and key names
// match case-insensitively, values are trimmed and lose one pair of
// surrounding quotes on read, a value longer than the caller's buffer is cut
// to bufferChars - 1 characters, and a missing file, section or key gives
// the default. Writes keep the rest of the file and replace it atomically.
// Files are UTF-8 on disk (a UTF-8 byte-order mark is accepted on read).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One INI file read once, for callers that look up several keys: the same
// answers as the functions below without reading the file for each key.
class IniDocument {
public:
    // A missing or unreadable file gives an empty document (exists() false).
    explicit IniDocument(const std::wstring& path);

    bool exists() const { return m_exists; }
    std::wstring GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                           size_t bufferChars) const;
    int GetInt(std::wstring_view section, std::wstring_view key, int defaultValue) const;

private:
    bool FindValue(std::wstring_view section, std::wstring_view key, std::wstring& value) const;

    std::vector<std::wstring> m_lines;
    bool m_exists = false;
};

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                     size_t bufferChars, const std::wstring& path);

// Leading decimal digits (optional sign) of the value; the default when the
// key is missing; 0 when the value does not start with a number.
int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue, const std::wstring& path);

// Creates the file (not its folder) when missing. False when it cannot be
// written.
bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                               const std::wstring& path);

}  // namespace platform
