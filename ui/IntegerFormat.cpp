/*
 * Splits a pattern into literal prefix, one integer directive and literal suffix, then rewrites
 * the directive as a long long conversion and formats the value with swprintf. A second directive,
 * an unknown conversion or an overlong width and precision all give nullopt.
 */
#include "ui/IntegerFormat.h"

#include <cwchar>

namespace ui {

std::optional<std::wstring> FormatOneInteger(std::wstring_view pattern, int64_t value)
{
    std::wstring prefix, suffix, directive;
    bool found = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // Text before the directive goes to prefix, text after it to suffix.
        std::wstring& out = found ? suffix : prefix;
        if (c != L'%') {
            out += c;
            continue;
        }
        // "%%" is stored as a single percent, so the suffix needs no second formatting pass:
        // "%d%%" with 42 gives "42%".
        if (i + 1 < pattern.size() && pattern[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // A second directive rejects the whole pattern.
        if (found) return std::nullopt;
        size_t j = i + 1;
        while (j < pattern.size() && std::wcschr(L"-+ 0#", pattern[j])) ++j;
        while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9') ++j;
        if (j < pattern.size() && pattern[j] == L'.') {
            ++j;
            while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9') ++j;
        }
        // Width and precision stay small: at most six characters of them.
        if (j >= pattern.size() || !std::wcschr(L"diuxXo", pattern[j]) || j - i > 7) return std::nullopt;
        directive.assign(pattern.substr(i, j - i));
        const bool isSigned = pattern[j] == L'd' || pattern[j] == L'i';
        // The ll length lets one long long argument serve every conversion; "%5i" becomes "%5lld".
        directive += L"ll";
        directive += isSigned ? L'd' : pattern[j];
        found = true;
        i = j;
    }
    if (!found) return std::nullopt;
    wchar_t number[128];
    // Unsigned conversions get only the low 32 bits: -1 with "%u" prints 4294967295.
    const long long argument = (directive.back() == L'd') ? static_cast<long long>(value)
                                                          : static_cast<long long>(static_cast<uint32_t>(value));
    if (std::swprintf(number, 128, directive.c_str(), argument) < 0) return std::nullopt;
    return prefix + number + suffix;
}

}  // namespace ui
