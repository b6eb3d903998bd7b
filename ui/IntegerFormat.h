#pragma once
// printf-style patterns that come from a skin (frame names, progress texts)
// are formatted only when they hold exactly one integer directive among
// literal text, so a skin cannot hand the formatter a string or pointer
// conversion.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// One %[flags][width][.precision](d|i|u|x|X|o) directive, "%%" as a literal
// percent sign; nullopt for any other pattern. Signed directives print the
// value signed, the others its low 32 bits unsigned.
std::optional<std::wstring> FormatOneInteger(std::wstring_view pattern, int64_t value);

}  // namespace ui
