#pragma once
// What the shared render code asks of the text engine. Each target has one
// half that implements it (pango/ on Linux, gdi/ on Windows; the build picks
// the folder), so CFont, the layout cache, DrawText and the caret positions
// are written once. Only files of skinui/render/ include this header.
#include "skinui/render/Font.h"
#include "skinui/render/Geometry.h"

#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace SkinUI {

struct TextFont;    // the engine's font, owned by one CFont
struct TextLayout;  // the engine's laid-out text, owned by the layout cache

namespace TextEngine {

// Never null: an unusable face still gives a font that draws Chinese.
// Line metrics in whole pixels.
TextFont* NewFont(const FontStyle& style, int& ascent, int& descent);
void FreeFont(TextFont* font);
// CFont::NativeEditHandle: what the target's native edit takes as its font.
uintptr_t NativeEditFont(const CFont& font);

// `text` is never empty. `width` is the box width for word breaking and end
// ellipsis, or -1 when the style uses neither.
TextLayout* NewLayout(const CFont& font, std::wstring_view text, int width, unsigned style);
void FreeLayout(TextLayout* layout);
// Logical size as drawn.
UISize LayoutSize(const TextLayout& layout);
// Paints with the context's current source, placed in `rect` by the style's
// alignment flags. The caller has set the clip.
void PaintLayout(cairo_t* cr, const TextLayout& layout, const UIRect& rect, unsigned style);
// text.size() + 1 caret offsets of a single left-aligned line (see TextCaret.h).
std::vector<int> CaretOffsets(const TextLayout& layout, std::wstring_view text);

}  // namespace TextEngine
}  // namespace SkinUI
