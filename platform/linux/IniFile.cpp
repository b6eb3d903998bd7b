/*
 * Reads and writes INI-style text files for the profile-string calls. A file is loaded as UTF-8
 * lines, and section headers and key=value lines are matched ignoring case, with whitespace
 * trimmed. A lookup scans from the matching header to the next header. IniDocument loads the file
 * once at construction and answers FindValue, GetString and GetInt from those lines, while the
 * free Get functions build a new IniDocument on every call and so reread the file each time.
 * WritePrivateProfileString reloads the lines itself, edits them in memory and writes the whole
 * file back with an atomic replace, ending every line with a single newline.
 */
#include "platform/IniFile.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/common/ProfileInt.h"

#include <vector>

namespace platform {
namespace {

// Yields an empty view when s is all whitespace, otherwise the slice from the first to the last
// non-whitespace character; for example "  a b \r" gives "a b".
std::wstring_view Trim(std::wstring_view s) {
    const wchar_t* ws = L" \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::wstring_view::npos) return {};
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The file as lines; a UTF-8 byte-order mark is dropped.
bool LoadLines(const std::wstring& path, std::vector<std::wstring>& lines) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    const std::wstring text = Utf8ToWide(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        // Strips a trailing carriage return so CRLF files split the same way as LF files.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        // A final newline ends the loop without adding an empty last line: "a\nb\n" gives just "a"
        // and "b", because start then equals text.size().
        start = end + 1;
    }
    return true;
}

// "[name]" -> name.
bool SectionName(std::wstring_view line, std::wstring_view& name) {
    // Any line whose trimmed form starts with '[' counts as a header, even without ']', and the
    // name then runs to the end of the line. Text after ']' is ignored, so "[ Main ] ;x" gives
    // "Main".
    const std::wstring_view t = Trim(line);
    if (t.empty() || t.front() != L'[') return false;
    const size_t close = t.find(L']');
    name = Trim(t.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
    return true;
}

bool KeyOf(std::wstring_view line, std::wstring_view& key, std::wstring_view& value) {
    // Splits at the first '=' so that values may hold '=': "a = b=c" gives key "a" and value
    // "b=c". Lines without '=' are not key lines.
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// Index of the section header line, or -1.
long FindSection(const std::vector<std::wstring>& lines, std::wstring_view section) {
    // The first matching header wins, so a later duplicate section is never searched or written.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring_view name;
        if (SectionName(lines[i], name) && EqualsNoCase(name, section)) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace

// A file that cannot be read leaves m_lines empty, so every lookup falls back to its default.
IniDocument::IniDocument(const std::wstring& path) { m_exists = LoadLines(path, m_lines); }

bool IniDocument::FindValue(std::wstring_view section, std::wstring_view key, std::wstring& value) const {
    const long s = FindSection(m_lines, section);
    if (s < 0) return false;
    // Searches only up to the next header, and the first matching key in the section wins.
    for (size_t i = static_cast<size_t>(s) + 1; i < m_lines.size(); ++i) {
        std::wstring_view name, k, v;
        if (SectionName(m_lines[i], name)) break;
        if (KeyOf(m_lines[i], k, v) && EqualsNoCase(k, key)) {
            value.assign(v);
            return true;
        }
    }
    return false;
}

std::wstring IniDocument::GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                    size_t bufferChars) const {
    // bufferChars counts a terminator, as a C buffer would. Zero yields empty text, and otherwise
    // at most bufferChars-1 characters are kept; bufferChars 4 and "hello" give "hel".
    if (bufferChars == 0) return {};
    std::wstring value;
    if (!FindValue(section, key, value)) {
        // The default is trimmed but never unquoted. A found value loses its quotes only when the
        // first and last characters are the same quote mark: "\"x y\"" gives x y.
        value.assign(Trim(defaultValue));
    } else if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
               value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (value.size() > bufferChars - 1) value.resize(bufferChars - 1);
    return value;
}

int IniDocument::GetInt(std::wstring_view section, std::wstring_view key, int defaultValue) const {
    std::wstring value;
    // Only a missing key returns defaultValue; any text that is found, even empty text, goes to
    // profile::IntFromText.
    if (!FindValue(section, key, value)) return defaultValue;
    return profile::IntFromText(value);
}

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                     size_t bufferChars, const std::wstring& path) {
    return IniDocument(path).GetString(section, key, defaultValue, bufferChars);
}

int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue, const std::wstring& path) {
    return IniDocument(path).GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                               const std::wstring& path) {
    std::vector<std::wstring> lines;
    LoadLines(path, lines);  // a missing file starts empty
    // Key and value are written exactly as given, without trimming or quoting.
    const std::wstring entry = std::wstring(key) + L"=" + std::wstring(value);
    const long s = FindSection(lines, section);
    if (s < 0) {
        // A missing section is appended at the end, after one blank line unless the file is empty
        // or already ends with a blank line.
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back(L"[" + std::wstring(section) + L"]");
        lines.push_back(entry);
    } else {
        // insertAt follows the last non-blank line of the section, so a new key lands after the
        // existing entries and before the blank lines that come before the next header. With a
        // header at 0, "a=1" at 1, a blank at 2 and "[b]" at 3, insertAt is 2.
        size_t insertAt = static_cast<size_t>(s) + 1;
        bool replaced = false;
        for (size_t i = static_cast<size_t>(s) + 1; i < lines.size(); ++i) {
            std::wstring_view name, k, v;
            if (SectionName(lines[i], name)) break;
            if (KeyOf(lines[i], k, v) && EqualsNoCase(k, key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!Trim(lines[i]).empty()) insertAt = i + 1;
        }
        if (!replaced) lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
    }
    std::wstring text;
    for (const auto& l : lines) {
        text += l;
        text += L"\n";
    }
    // Whether the earlier read succeeded does not matter; the result is that of the atomic replace
    // alone.
    return ReplaceFileAtomically(path, WideToUtf8(text));
}

}  // namespace platform
