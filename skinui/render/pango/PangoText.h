#pragma once
// The Pango half's font and laid-out text (see TextEngine.h). Linux only;
// the Linux-only tests reach the layout to ask Pango about missing glyphs.
#include <pango/pangocairo.h>

namespace SkinUI {

struct TextFont {
    PangoFontDescription* description = nullptr;
    PangoAttrList* attributes = nullptr;  // null without underline
};

struct TextLayout {
    PangoLayout* layout = nullptr;
};

}  // namespace SkinUI
