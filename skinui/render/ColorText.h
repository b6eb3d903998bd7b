#pragma once
// The one reading of a colour written as text, for attribute values and
// "color" image descriptions alike: an optional "#" or "0x" (or "0X"), then
// one to eight hexadecimal digits and nothing else, read as the whole
// 0xAARRGGBB value (so "FF0000" is 0x00FF0000: fewer digits leave the high
// bytes, alpha first, at 0). Spaces, a second prefix, other characters and
// more than eight digits make the text no colour. Pure; any thread.
#include "skinui/render/Geometry.h"

#include <optional>
#include <string_view>

namespace SkinUI {

std::optional<UIColor> ParseColorText(std::wstring_view text);

}  // namespace SkinUI
