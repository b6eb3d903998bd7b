// Laid-out text of the Pango half: shaping, measuring, painting and caret
// positions all read the one PangoLayout, so they agree.
#include "platform/Text.h"
#include "skinui/render/TextEngine.h"
#include "skinui/render/TextStyle.h"
#include "skinui/render/pango/PangoContext.h"
#include "skinui/render/pango/PangoText.h"

namespace SkinUI::TextEngine {
namespace {

// A high unit followed by a low unit is one character stored as two wchar_t units.
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// The layout is built with the full flags. `width` sets a box only when it is not negative and
// wrapping or ellipsis needs it, so a box exists exactly when Pango must break or shorten lines.
TextLayout* NewLayout(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    const bool wraps = !(style & kDtSingleLine) && (style & kDtWordBreak);
    const bool ellipsis = (style & kDtEndEllipsis) != 0;
    PangoLayout* layout = pango_layout_new(ThreadPangoContext());
    const std::string utf8 = platform::WideToUtf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_font_description(layout, font.Engine()->description);
    if (font.Engine()->attributes) pango_layout_set_attributes(layout, font.Engine()->attributes);
    // Single paragraph mode keeps newlines from starting new lines in a single-line style.
    if (style & kDtSingleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (width >= 0 && (wraps || ellipsis)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        if (wraps) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // Pango applies this alignment only inside a set width; PaintLayout aligns unboxed text
    // itself.
    pango_layout_set_alignment(layout, (style & kDtCenter)  ? PANGO_ALIGN_CENTER
                                       : (style & kDtRight) ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
    return new TextLayout{layout};
}

void FreeLayout(TextLayout* layout)
{
    if (!layout) return;
    g_object_unref(layout->layout);
    delete layout;
}

UISize LayoutSize(const TextLayout& layout)
{
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout.layout, nullptr, &logical);
    return {logical.width, logical.height};
}

void PaintLayout(cairo_t* cr, const TextLayout& text, const UIRect& rect, unsigned style)
{
    PangoLayout* layout = text.layout;
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // pango_layout_get_width gives -1 when no box was set. Subtracting logical.x puts the logical
    // left edge, not the ink, at the target: unboxed centred text 40 wide in a 100-wide rect at 0
    // gets x = 30 - logical.x.
    const bool boxed = pango_layout_get_width(layout) >= 0;  // pango aligns inside the box itself
    int x = rect.left - (boxed ? 0 : logical.x);
    if (!boxed && (style & kDtCenter)) x = rect.left + (rect.Width() - logical.width) / 2 - logical.x;
    else if (!boxed && (style & kDtRight)) x = rect.right - logical.width - logical.x;
    int y = rect.top - logical.y;
    // Only a single line is placed vertically; multi-line text starts at the top. An 18-high line
    // centred in a 30-high rect starts 6 pixels below its top.
    if (style & kDtSingleLine) {
        if (style & kDtVCenter) y = rect.top + (rect.Height() - logical.height) / 2 - logical.y;
        else if (style & kDtBottom) y = rect.bottom - logical.height - logical.y;
    }
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

std::vector<int> CaretOffsets(const TextLayout& text, std::wstring_view chars)
{
    std::vector<int> offsets(chars.size() + 1, 0);
    PangoLayout* layout = text.layout;
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);

    // Byte positions in the layout's UTF-8 text, converted piece by piece by
    // the converter that built it, so the two always agree.
    int byteIndex = 0;
    // Each step asks Pango for the leading edge at the character's byte index, then advances the
    // index by that character's UTF-8 length (1 byte for ASCII, 3 for a Chinese character). Both
    // units of a surrogate pair get one offset.
    for (size_t i = 0; i < chars.size();) {
        const size_t units =
            (IsHighSurrogate(chars[i]) && i + 1 < chars.size() && IsLowSurrogate(chars[i + 1])) ? 2 : 1;
        PangoRectangle pos{};
        pango_layout_index_to_pos(layout, byteIndex, &pos);
        const int x = PANGO_PIXELS(pos.x) - logical.x;  // the leading edge
        for (size_t k = 0; k < units; ++k) offsets[i + k] = x;
        byteIndex += static_cast<int>(platform::WideToUtf8(chars.substr(i, units)).size());
        i += units;
    }
    // The caret after the last character sits at the logical width, the same width LayoutSize
    // reports.
    offsets[chars.size()] = logical.width;
    return offsets;
}

}  // namespace SkinUI::TextEngine
