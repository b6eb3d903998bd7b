#pragma once
// Reading the Key=value status lines that the package and the uninstaller
// print. These helpers reproduce the scanf-style reads the protocol was
// defined with, without scanf's traps (unbounded buffers, locale-dependent
// decimal points, undefined behaviour on overflow).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace download::StatusLine {

// A value read to the end of its line keeps at most this many characters.
inline constexpr size_t kMaxValueChars = 771;

// The pieces of `block` between line feeds; a block without a final line feed
// still yields its last piece. Each piece is parsed on its own.
std::vector<std::wstring_view> SplitLines(std::wstring_view block);

// True when `line` begins with `key` (case-sensitive); `value` is then the rest.
bool Take(std::wstring_view line, std::wstring_view key, std::wstring_view& value);

// Everything after the key, carriage return included, cut to kMaxValueChars.
std::wstring ToEnd(std::wstring_view value);
// ToEnd with spaces, tabs, carriage returns and line feeds removed at both ends.
std::wstring Trimmed(std::wstring_view value);

// "%lf": leading white space, an optional sign, a decimal (or inf/nan)
// number; 0.0 when the text does not start with one.
double Number(std::wstring_view value);
// "%d": leading white space, an optional sign, decimal digits. Empty when the
// text does not start with a number or the number leaves the 32-bit range.
std::optional<int32_t> Integer(std::wstring_view value);
// The part of `value` after a leading "%d" and the character `separator`;
// empty when there is no such part.
std::optional<std::wstring_view> AfterInteger(std::wstring_view value, wchar_t separator);

}  // namespace download::StatusLine
