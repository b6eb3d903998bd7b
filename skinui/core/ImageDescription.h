#pragma once
// An image attribute's description: a plain file name, or key='value' pairs
// (file, res, restype, color, dest, source, corner/scale9, mask, fade, hole,
// xtiled, ytiled, hsl). Parsed once and kept until the description changes.
#include "skinui/render/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace SkinUI {

struct TDrawInfo {
    std::wstring drawString;  // the description as written
    std::wstring imageName;   // file, resource or colour text
    std::wstring resType;     // "color" for colour images
    UIRect dest;              // offsets from the control's top-left
    bool hasDest = false;
    UIRect source;
    UIRect corners;
    UIColor mask = 0;
    uint8_t fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
    bool hsl = false;
    bool parsed = false;

    // Replaces the description; keeps the parse when it is the same text.
    void SetDescription(std::wstring_view description);
    bool IsEmpty() const { return drawString.empty(); }
    // Fills the fields from drawString. Unknown keys and empty values are
    // ignored; a malformed pair ends parsing with what was read so far.
    void Parse();
};

}  // namespace SkinUI
