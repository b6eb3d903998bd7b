#pragma once
// The Windows half's font and laid-out text (see TextEngine.h), over the
// system's text (platform/SystemText.h). Windows only.
#include "platform/SystemText.h"
#include "skinui/render/Geometry.h"

#include <string>

namespace SkinUI {

struct TextFont {
    platform::SystemFont* font = nullptr;
};

struct TextLayout {
    std::wstring text;
    const platform::SystemFont* font = nullptr;  // owned by the CFont, which outlives its layouts
    int width = -1;                              // the box width it was laid out in, or -1
    unsigned style = 0;                          // the flags it was laid out with
    UISize size;                                 // logical size, as the system measures it
};

}  // namespace SkinUI
