/*
 * Splits a command line into a key-to-value map and reads text, integer, flag and real values from
 * it. It also holds the number parsing that the configuration reading shares.
 */
#include "utils/CommandLine.h"

#include "platform/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>

namespace Utils {

CommandLine::CommandLine(const std::wstring& commandLine) {
    for (const std::wstring& arg : platform::SplitCommandLine(commandLine)) {
        const size_t eq = arg.find(L'=');
        // Only an argument that starts with "-" is split, at its first "=": "-a=b=c" gives key
        // "-a" and value "b=c". "x=1" stays a whole key, and keys keep their leading dash.
        if (!arg.empty() && arg[0] == L'-' && eq != std::wstring::npos) {
            // emplace leaves an existing key untouched, which is what makes the first occurrence
            // win.
            m_entries.emplace(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            m_entries.emplace(arg, std::wstring());
        }
    }
}

bool CommandLine::Has(const std::wstring& key) const { return m_entries.count(key) != 0; }

std::wstring CommandLine::Text(const std::wstring& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? std::wstring() : it->second;
}

int CommandLine::Integer(const std::wstring& key, int fallback) const {
    int v = 0;
    // An absent key and unparsable text both give fallback; a bare "-n" has an empty value, which
    // does not parse, so it gives fallback too.
    return Has(key) && ParseInteger(Text(key), v) ? v : fallback;
}

// An absent key reads as empty text and so is false; "TRUE" or "1" are false as well.
bool CommandLine::Flag(const std::wstring& key) const { return Text(key) == L"true"; }

double CommandLine::Real(const std::wstring& key, double fallback) const {
    double v = 0;
    return Has(key) && ParseReal(Text(key), v) ? v : fallback;
}

// Like the standard conversions: leading white space and a number prefix
// are enough ("12abc" is 12); no digits at all is not a number.
bool ParseInteger(const std::wstring& text, int& out) {
    errno = 0;
    wchar_t* end = nullptr;
    const long long v = std::wcstoll(text.c_str(), &end, 10);
    // Parsing as long long lets a value like 3000000000 be seen as above INT_MAX instead of
    // wrapping. errno is cleared first because the conversion only sets it on overflow.
    if (end == text.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseReal(const std::wstring& text, double& out) {
    errno = 0;
    wchar_t* end = nullptr;
    const double v = std::wcstod(text.c_str(), &end);
    // end equal to the start means no characters were converted, as with "" or "abc".
    if (end == text.c_str() || errno == ERANGE || std::isnan(v)) return false;
    out = v;
    return true;
}

}  // namespace Utils
