#pragma once
// Parsing of attribute values: rectangles and sizes (decimal integers
// separated by one character), colours (render/ColorText.h), flags (true
// only for "true"), integers and the four float ratios, and the quoted
// values of attribute lists. Malformed input never fails: a part that is
// not a number reads as 0, as the skins have always relied on, and so does
// a value that is not a colour. No state of their own; any thread.
#include "skinui/render/Geometry.h"

#include <optional>
#include <string_view>

namespace SkinUI {

// Leading decimal integer (optional sign); 0 when there is none. `end`
// receives the number of characters consumed.
int ParseInt(std::wstring_view text, size_t* end = nullptr);
// Leading real number; 0 when there is none.
double ParseReal(std::wstring_view text, size_t* end = nullptr);
UIRect ParseRect(std::wstring_view text);
UISize ParseSize(std::wstring_view text);
// ParseColorText's colour; 0 when the text is not one.
UIColor ParseColor(std::wstring_view text);
bool ParseFlag(std::wstring_view text);
// Four comma-separated reals; false when `text` does not hold four of them.
bool ParseFloatRatios(std::wstring_view text, double out[4]);
// The value between two `quote` characters at the front of `rest`, which is
// left just after the closing one; nothing when `rest` does not start with
// a closed quoted value.
std::optional<std::wstring_view> TakeQuoted(std::wstring_view& rest, wchar_t quote);

}  // namespace SkinUI
