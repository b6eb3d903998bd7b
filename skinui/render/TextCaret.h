#pragma once
// Where a caret stands between the characters of one line of text, for text
// fields that place a caret, select with the mouse and scroll sideways. The
// positions come from the same shaped layout that CRenderCanvas::DrawText
// draws (single line, left aligned), so a caret drawn at offsets[i] pixels
// right of the rectangle's left edge touches the glyph of character i.
// UI thread only (the layout cache is per thread).
#include "skinui/render/Font.h"

#include <string_view>
#include <vector>

namespace SkinUI {

// text.size() + 1 offsets in pixels from the left edge of the drawn text:
// [i] is the caret before character i, [size] the one after the last. A
// position inside a surrogate pair repeats the pair's start. Offsets of
// left-to-right text never decrease.
std::vector<int> MeasureCaretOffsets(const CFont& font, std::wstring_view text);

}  // namespace SkinUI
