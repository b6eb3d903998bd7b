/*
 * Turns attribute text into numbers, rectangles, sizes, colours and flags, without ever failing: a
 * missing number reads as 0 and an integer that is too large saturates. ParseInt underlies
 * ParseRect and ParseSize through ParseInts, which steps over exactly one separator character
 * after each number. ParseReal underlies ParseFloatRatios, which demands four comma-separated
 * values. TakeQuoted takes quoted values off the front of an attribute list.
 */
#include "skinui/core/AttributeValues.h"

#include "skinui/render/ColorText.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace SkinUI {

int ParseInt(std::wstring_view text, size_t* end)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    // A sign with no digits after it still reads as no number, with 0 returned and *end set to 0.
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    const size_t digits = i;
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // Accumulation stops once the value is past INT_MAX, so a long run of digits cannot
        // overflow long long, yet every digit is still consumed. "99999999999" gives INT_MAX and
        // "-2147483648" gives exactly INT_MIN.
        if (value <= INT_MAX) value = value * 10 + (text[i] - L'0');
        ++i;
    }
    if (i == digits) {
        if (end) *end = 0;
        return 0;
    }
    // The count includes the leading blanks and the sign.
    if (end) *end = i;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ParseReal(std::wstring_view text, size_t* end)
{
    // wcstod needs a terminated string; values are short.
    std::wstring copy(text.substr(0, 64));
    wchar_t* stop = nullptr;
    const double value = std::wcstod(copy.c_str(), &stop);
    const size_t used = static_cast<size_t>(stop - copy.c_str());
    if (end) *end = used;
    return used == 0 ? 0.0 : value;
}

namespace {

// Reads up to `count` integers, each followed by exactly one separator.
void ParseInts(std::wstring_view text, int* out, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        // After the text runs out, every remaining output is 0: "1,2" gives pos 2, then pos 4,
        // which is past size 3, so v[2] = v[3] = 0.
        if (pos > text.size()) {
            out[i] = 0;
            continue;
        }
        size_t used = 0;
        out[i] = ParseInt(text.substr(pos), &used);
        // A part that is not a number consumes no characters, so only a single character is
        // skipped as its separator.
        pos += used + 1;
    }
}

}  // namespace

UIRect ParseRect(std::wstring_view text)
{
    int v[4];
    ParseInts(text, v, 4);
    return {v[0], v[1], v[2], v[3]};
}

UISize ParseSize(std::wstring_view text)
{
    int v[2];
    ParseInts(text, v, 2);
    return {v[0], v[1]};
}

UIColor ParseColor(std::wstring_view text) { return ParseColorText(text).value_or(0); }

bool ParseFlag(std::wstring_view text) { return text == L"true"; }

bool ParseFloatRatios(std::wstring_view text, double out[4])
{
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        // The text must be "a,b,c,d": a missing number or a separator other than a comma returns
        // false. Entries parsed before the failure stay written. Text after the fourth number is
        // ignored.
        if (pos >= text.size()) return false;
        size_t used = 0;
        out[i] = ParseReal(text.substr(pos), &used);
        if (used == 0) return false;
        pos += used;
        if (i < 3) {
            if (pos >= text.size() || text[pos] != L',') return false;
            ++pos;
        }
    }
    return true;
}

std::optional<std::wstring_view> TakeQuoted(std::wstring_view& rest, wchar_t quote)
{
    if (rest.empty() || rest.front() != quote) return std::nullopt;
    // There is no escape: the first matching quote after the opening one closes the value, and
    // "''" yields an empty value.
    const size_t close = rest.find(quote, 1);
    if (close == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view value = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return value;
}

}  // namespace SkinUI
