#pragma once
// The GDI half's font and laid-out text (see TextEngine.h), and the memory
// device context of the calling thread that measures and draws them.
// Windows only.
#include "skinui/render/Geometry.h"

#include <windows.h>

#include <string>

namespace SkinUI {

struct TextFont {
    HFONT font = nullptr;
};

struct TextLayout {
    std::wstring text;
    HFONT font = nullptr;  // owned by the CFont, which outlives its layouts
    int width = -1;        // the box width it was laid out in, or -1
    unsigned style = 0;    // the flags it was laid out with
    UISize size;           // logical size, as DT_CALCRECT reports it
};

namespace Gdi {

// A memory DC of this thread, created on first use; 0 when the system
// refuses one.
HDC ThreadTextDC();

}  // namespace Gdi
}  // namespace SkinUI
