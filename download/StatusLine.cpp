/*
 * Splits status output into lines and reads keys, text, decimals and integers from them. It
 * follows scanf's rules for white space, signs and overflow, using from_chars and hand-written
 * loops. Lines keep any carriage return; the value helpers trim it or carry it along.
 */
#include "download/StatusLine.h"

#include <charconv>
#include <cmath>

namespace download::StatusLine {
namespace {

constexpr std::wstring_view kTrimmed = L" \t\r\n";

// The C locale's white space: space, tab, line feed, vertical tab, form feed and carriage return.
bool IsScanfSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

std::wstring_view SkipSpace(std::wstring_view v) {
    size_t i = 0;
    while (i < v.size() && IsScanfSpace(v[i])) ++i;
    return v.substr(i);
}

// The leading run of characters that can belong to a number, as ASCII.
std::string NumberPrefix(std::wstring_view v) {
    std::string out;
    for (wchar_t c : v) {
        // Letters are let through so that "inf" and "nan" reach from_chars; the first non-ASCII
        // character ends the run.
        if (c > 0x7F) break;
        const char a = static_cast<char>(c);
        const bool numeric = (a >= '0' && a <= '9') || a == '.' || a == '+' || a == '-' || a == 'e' || a == 'E' ||
                             (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z');
        if (!numeric) break;
        out.push_back(a);
        if (out.size() > 400) break;  // longer runs cannot change what is parsed in practice
    }
    return out;
}

}  // namespace

std::vector<std::wstring_view> SplitLines(std::wstring_view block) {
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    for (;;) {
        // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", since an empty tail is not added.
        const size_t lf = block.find(L'\n', start);
        if (lf == std::wstring_view::npos) {
            if (start < block.size()) lines.push_back(block.substr(start));
            break;
        }
        lines.push_back(block.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

bool Take(std::wstring_view line, std::wstring_view key, std::wstring_view& value) {
    // substr clamps to the line, so a line shorter than the key simply does not match.
    if (line.substr(0, key.size()) != key) return false;
    value = line.substr(key.size());
    return true;
}

std::wstring ToEnd(std::wstring_view value) {
    const size_t lf = value.find(L'\n');
    // A value with further lines after it is cut at the first line feed.
    if (lf != std::wstring_view::npos) value = value.substr(0, lf);
    return std::wstring(value.substr(0, kMaxValueChars));
}

std::wstring Trimmed(std::wstring_view value) {
    std::wstring v = ToEnd(value);
    const size_t first = v.find_first_not_of(kTrimmed);
    // A value of only white space gives an empty string.
    if (first == std::wstring::npos) return {};
    const size_t last = v.find_last_not_of(kTrimmed);
    return v.substr(first, last - first + 1);
}

double Number(std::wstring_view value) {
    std::string text = NumberPrefix(SkipSpace(value));
    // from_chars takes a leading minus but no plus.
    bool negative = false;
    size_t offset = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        offset = 1;
    }
    // A second sign, as in "+-5", is not a number for scanf and gives 0.0.
    if (offset < text.size() && (text[offset] == '+' || text[offset] == '-')) return 0.0;
    double result = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data() + offset, text.data() + text.size(), result);
    if (ptr == text.data() + offset) return 0.0;  // no number at all
    if (ec == std::errc::result_out_of_range) {
        // scanf gives infinity for too large a number and 0 for too small a one.
        const std::string_view used(text.data() + offset, static_cast<size_t>(ptr - (text.data() + offset)));
        const size_t e = used.find_first_of("eE");
        // "1e999" gives HUGE_VAL and "1e-999" gives 0.0, judged by the sign of the exponent; the
        // leading minus is applied afterwards.
        result = (e != std::string_view::npos && e + 1 < used.size() && used[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    return negative ? -result : result;
}

std::optional<int32_t> Integer(std::wstring_view value) {
    value = SkipSpace(value);
    bool negative = false;
    if (!value.empty() && (value[0] == L'+' || value[0] == L'-')) {
        negative = value[0] == L'-';
        value.remove_prefix(1);
    }
    int64_t n = 0;
    size_t digits = 0;
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9') break;
        n = n * 10 + (c - L'0');
        ++digits;
        // Stopping just past 2147483648 keeps n within int64 for any run of digits while still
        // letting "-2147483648" through; "2147483648" passes here and is refused below.
        if (n > 0x80000000LL) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (negative) n = -n;
    if (n > INT32_MAX || n < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(n);
}

std::optional<std::wstring_view> AfterInteger(std::wstring_view value, wchar_t separator) {
    value = SkipSpace(value);
    size_t i = 0;
    if (i < value.size() && (value[i] == L'+' || value[i] == L'-')) ++i;
    const size_t digitsStart = i;
    while (i < value.size() && value[i] >= L'0' && value[i] <= L'9') ++i;
    if (i == digitsStart || i >= value.size() || value[i] != separator) return std::nullopt;
    // "1.2.3" with '.' gives "2.3"; "3" gives nothing, as no separator follows.
    return value.substr(i + 1);
}

}  // namespace download::StatusLine
