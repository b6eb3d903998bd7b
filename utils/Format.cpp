/*
 * Rewrites Windows-style wide printf formats into this platform's conventions, then formats with
 * them under a UTF-8 locale. FormatString and FormatStringV both go through PortableFormat.
 */
#include "utils/Format.h"

#include "platform/WideFormat.h"

#include <cwchar>

namespace Utils {

std::wstring PortableFormat(std::wstring_view f) {
    std::wstring out;
    out.reserve(f.size() + 8);
    for (size_t i = 0; i < f.size(); ++i) {
        out.push_back(f[i]);
        // Every character is copied first; only a "%" starts a conversion that needs looking at.
        if (f[i] != L'%') continue;
        // Copy flags, width, precision; then look at the length and conversion.
        size_t j = i + 1;
        // "%%" is copied whole and skipped, so its second "%" never starts a conversion.
        if (j < f.size() && f[j] == L'%') {
            out.push_back(L'%');
            i = j;
            continue;
        }
        while (j < f.size() && std::wcschr(L"-+ #0123456789.*", f[j])) out.push_back(f[j++]);
        // A format that ends inside a conversion keeps the copied flags; setting i to j - 1 lets
        // the loop's ++i end the scan.
        if (j >= f.size()) {
            i = j - 1;
            continue;
        }
        if (f[j] == L's' || f[j] == L'c') {
            // Windows %s and %c take wide arguments, which the standard wide printf spells %ls and
            // %lc: "%-10s" becomes "%-10ls".
            out += L'l';  // wide string / character
            out.push_back(f[j]);
        } else if (f[j] == L'S' || f[j] == L'C') {
            // %S and %C take narrow arguments, so they become %s and %c.
            out.push_back(static_cast<wchar_t>(f[j] + (L'a' - L'A')));  // narrow
        } else if (f[j] == L'h' && j + 1 < f.size() && (f[j + 1] == L's' || f[j + 1] == L'c')) {
            ++j;
            // The h is dropped: "%hs" becomes "%s".
            out.push_back(f[j]);  // explicitly narrow
        } else if (f[j] == L'I' && j + 2 < f.size() && f[j + 1] == L'6' && f[j + 2] == L'4') {
            // Only the length is replaced: "%I64d" becomes "%lld", and the "d" is copied as plain
            // text on the next turn.
            out += L"ll";
            j += 2;
        } else {
            out.push_back(f[j]);
        }
        // i now points at the last character consumed, so the scan resumes after the conversion.
        i = j;
    }
    return out;
}

std::wstring FormatStringV(const wchar_t* windowsFormat, va_list args) {
    // A null format is treated as empty text.
    const std::wstring fmt = PortableFormat(windowsFormat ? windowsFormat : L"");
    // Narrow arguments are text in the ANSI code page (UTF-8), whatever the
    // process locale says.
    platform::ScopedUtf8Locale utf8;
    std::wstring out;
    // A failed format gives an empty string.
    if (!platform::FormatWide(out, fmt.c_str(), args)) return {};
    return out;
}

std::wstring FormatString(const wchar_t* windowsFormat, ...) {
    va_list args;
    va_start(args, windowsFormat);
    std::wstring s = FormatStringV(windowsFormat, args);
    va_end(args);
    return s;
}

}  // namespace Utils
