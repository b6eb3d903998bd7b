// INI files through the system's profile-string functions, so the files are
// the ones other Windows programs read and write. Differences from the POSIX
// build: a file this code creates is UTF-16LE with a byte-order mark (without
// it the system would write values in the ANSI code page, and Chinese values
// would turn into "?" on a non-Chinese Windows); files of other programs keep
// their encoding; writes go through the system and are not atomic.
#include "platform/IniFile.h"

#include "platform/Text.h"
#include "platform/common/ProfileInt.h"
#include "platform/win32/Win32.h"

#include <vector>

namespace platform {
namespace {

// The system cuts a value to the buffer; a buffer that came back full may
// have cut it, so ask again with a larger one until the value fits.
std::wstring ReadProfileValue(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
    for (DWORD size = 1024;; size *= 4) {
        std::vector<wchar_t> buffer(size);
        const DWORD n = ::GetPrivateProfileStringW(section, key, L"", buffer.data(), size, path.c_str());
        // With a null key or section the answer is a list of names, each
        // ended by a null, cut at size - 2 when it does not fit.
        const DWORD full = (section && key) ? size - 1 : size - 2;
        if (n < full || size >= (1u << 22)) return std::wstring(buffer.data(), n);
    }
}

// Null-separated names ("a\0b\0") as a list.
std::vector<std::wstring> SplitNames(const std::wstring& list) {
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(L'\0', start);
        if (end == std::wstring::npos) end = list.size();
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool SectionLine(const std::wstring& line, std::wstring& name) {
    if (line.size() < 2 || line.front() != L'[' || line.back() != L']') return false;
    name = line.substr(1, line.size() - 2);
    return true;
}

std::wstring TrimTrailing(std::wstring_view s) {
    const size_t e = s.find_last_not_of(L" \t\r\n");
    return std::wstring(e == std::wstring_view::npos ? std::wstring_view() : s.substr(0, e + 1));
}

// A new file starts with the UTF-16LE byte-order mark, which makes the
// profile functions keep it in UTF-16. An existing file is left alone.
void CreateUnicodeFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    static const unsigned char kBom[] = {0xFF, 0xFE};
    DWORD written = 0;
    ::WriteFile(h, kBom, sizeof kBom, &written, nullptr);
    ::CloseHandle(h);
}

}  // namespace

// The document is the file's sections and keys as the system reads them,
// kept as "[section]" and "key=value" lines; the values are already what the
// profile functions return (trimmed, quotes removed).
IniDocument::IniDocument(const std::wstring& path) {
    m_exists = !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
               !(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    if (!m_exists) return;
    for (const std::wstring& section : SplitNames(ReadProfileValue(nullptr, nullptr, path))) {
        m_lines.push_back(L"[" + section + L"]");
        for (const std::wstring& key : SplitNames(ReadProfileValue(section.c_str(), nullptr, path)))
            m_lines.push_back(key + L"=" + ReadProfileValue(section.c_str(), key.c_str(), path));
    }
}

bool IniDocument::FindValue(std::wstring_view section, std::wstring_view key, std::wstring& value) const {
    bool inSection = false;
    for (const std::wstring& line : m_lines) {
        std::wstring name;
        if (SectionLine(line, name)) {
            if (inSection) return false;
            inSection = EqualsNoCase(name, section);
            continue;
        }
        if (!inSection) continue;
        const size_t eq = line.find(L'=');
        if (eq != std::wstring::npos && EqualsNoCase(std::wstring_view(line).substr(0, eq), key)) {
            value = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

std::wstring IniDocument::GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                    size_t bufferChars) const {
    if (bufferChars == 0) return {};
    std::wstring value;
    // The system drops trailing blanks of the default.
    if (!FindValue(section, key, value)) value = TrimTrailing(defaultValue);
    if (value.size() > bufferChars - 1) value.resize(bufferChars - 1);
    return value;
}

int IniDocument::GetInt(std::wstring_view section, std::wstring_view key, int defaultValue) const {
    std::wstring value;
    // An empty value counts as missing, as it does for the system's function.
    if (!FindValue(section, key, value) || value.empty()) return defaultValue;
    return profile::IntFromText(value);
}

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                     size_t bufferChars, const std::wstring& path) {
    if (bufferChars == 0) return {};
    const DWORD size = bufferChars > (1u << 26) ? (1u << 26) : static_cast<DWORD>(bufferChars);
    std::vector<wchar_t> buffer(size);
    const std::wstring s(section), k(key), d(defaultValue);
    const DWORD n = ::GetPrivateProfileStringW(s.c_str(), k.c_str(), d.c_str(), buffer.data(), size, path.c_str());
    return std::wstring(buffer.data(), n < size ? n : size - 1);
}

int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue, const std::wstring& path) {
    const std::wstring s(section), k(key);
    return static_cast<int>(::GetPrivateProfileIntW(s.c_str(), k.c_str(), defaultValue, path.c_str()));
}

bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                               const std::wstring& path) {
    if (path.empty()) return false;
    CreateUnicodeFile(path);
    const std::wstring s(section), k(key), v(value);
    return ::WritePrivateProfileStringW(s.c_str(), k.c_str(), v.c_str(), path.c_str()) != FALSE;
}

}  // namespace platform
