#include "skinui/render/TextCaret.h"

#include "platform/Text.h"
#include "skinui/render/TextLayoutCache.h"
#include "skinui/render/TextStyle.h"

#include <pango/pangocairo.h>

namespace SkinUI {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::vector<int> MeasureCaretOffsets(const CFont& font, std::wstring_view text)
{
    std::vector<int> offsets(text.size() + 1, 0);
    if (text.empty()) return offsets;
    // The style DrawText uses for a left-aligned single line, so the cached
    // layout is the one that gets drawn.
    PangoLayout* layout =
        CTextLayoutCache::ForThisThread().Get(font, text, 0, kDtSingleLine | kDtVCenter | kDtNoPrefix);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);

    // Byte positions in the layout's UTF-8 text, converted piece by piece by
    // the converter that built it, so the two always agree.
    int byteIndex = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t units = (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
        PangoRectangle pos{};
        pango_layout_index_to_pos(layout, byteIndex, &pos);
        const int x = PANGO_PIXELS(pos.x) - logical.x;  // the leading edge
        for (size_t k = 0; k < units; ++k) offsets[i + k] = x;
        byteIndex += static_cast<int>(platform::WideToUtf8(text.substr(i, units)).size());
        i += units;
    }
    offsets[text.size()] = logical.width;
    return offsets;
}

}  // namespace SkinUI
