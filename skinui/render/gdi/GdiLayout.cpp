// Laid-out text of the Windows half. The system lays text out itself, so a
// layout keeps the text, font and flags and the size the system measures;
// painting asks the system for the text's coverage and composites it through
// cairo as an alpha mask, so text blends over any background, transparent
// pixels included, exactly as every other drawing operation does.
#include "skinui/render/TextEngine.h"
#include "skinui/render/TextStyle.h"
#include "skinui/render/gdi/GdiText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SkinUI::TextEngine {
namespace {

// The flags the system honours that this layer uses; DrawTextW gets no
// others (prefix characters are never processed).
constexpr unsigned kPassedFlags =
    kDtCenter | kDtRight | kDtVCenter | kDtBottom | kDtWordBreak | kDtSingleLine | kDtNoClip | kDtEndEllipsis;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

TextLayout* NewLayout(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    auto* layout = new TextLayout;
    layout->text.assign(text);
    layout->font = font.Engine()->font;
    layout->width = width;
    layout->style = style;
    // Boxed text is laid out in its box; other text takes what it needs.
    // Vertical placement changes no size, but the system's measuring applies
    // it to the empty box it grows (a centred single line comes back half
    // its height), so it is left out.
    const platform::SystemTextSize size =
        platform::MeasureSystemText(layout->font, text, width, style & kPassedFlags & ~(kDtVCenter | kDtBottom));
    // An ellipsis shortens the line to the box; the system still reports
    // the whole line's width.
    const int cx = (style & kDtEndEllipsis) && width >= 0 ? std::min(size.cx, width) : size.cx;
    layout->size = {cx, size.cy};
    return layout;
}

void FreeLayout(TextLayout* layout) { delete layout; }

UISize LayoutSize(const TextLayout& layout) { return layout.size; }

void PaintLayout(cairo_t* cr, const TextLayout& layout, const UIRect& rect, unsigned style)
{
    // The scratch area: the rectangle grown to hold text that overflows it
    // (kDtNoClip), on the side the alignment pushes it, plus a margin for
    // glyphs that reach past their advance (italics, antialiasing).
    const int w = std::max(rect.Width(), 0), h = std::max(rect.Height(), 0);
    const int overX = std::max(layout.size.cx - w, 0), overY = std::max(layout.size.cy - h, 0);
    const int shiftX = (style & kDtCenter) ? overX / 2 : (style & kDtRight) ? overX : 0;
    const int shiftY = !(style & kDtSingleLine) ? 0
                       : (style & kDtVCenter)   ? overY / 2
                       : (style & kDtBottom)    ? overY
                                                : 0;
    const int margin = 2 + layout.size.cy / 2;
    UIRect area{rect.left - shiftX - margin, rect.top - shiftY - margin, rect.left - shiftX + w + overX + margin,
                rect.top - shiftY + h + overY + margin};
    // Only pixels the context can still change are worth drawing.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    area.left = std::max(area.left, whole(std::floor(x1)));
    area.top = std::max(area.top, whole(std::floor(y1)));
    area.right = std::min(area.right, whole(std::ceil(x2)));
    area.bottom = std::min(area.bottom, whole(std::ceil(y2)));
    if (area.Width() <= 0 || area.Height() <= 0) return;

    // A single line is placed vertically here, by the rule the other text
    // half uses, rather than by the system's own rounding of the centre; the
    // system then draws it from the top of its line box. Clipping to the
    // rectangle is the canvas's, as the line box may be smaller than it.
    unsigned flags = (style & kPassedFlags) | kDtNoClip;
    int lineTop = rect.top, lineBottom = rect.top + h;
    if (style & kDtSingleLine) {
        if (style & kDtVCenter) lineTop = rect.top + (h - layout.size.cy) / 2;
        else if (style & kDtBottom) lineTop = rect.top + h - layout.size.cy;
        lineBottom = lineTop + layout.size.cy;
        flags &= ~(kDtVCenter | kDtBottom);
    }
    const int box[4] = {rect.left - area.left, lineTop - area.top, rect.left - area.left + w, lineBottom - area.top};
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height());
    if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(mask);
        if (platform::DrawSystemTextCoverage(layout.font, layout.text, box, flags, area.Width(), area.Height(),
                                             cairo_image_surface_get_data(mask),
                                             size_t(cairo_image_surface_get_stride(mask)))) {
            cairo_surface_mark_dirty(mask);
            cairo_mask_surface(cr, mask, area.left, area.top);
        }
    }
    cairo_surface_destroy(mask);
}

std::vector<int> CaretOffsets(const TextLayout& layout, std::wstring_view chars)
{
    std::vector<int> offsets(chars.size() + 1, 0);
    // extents[i]: width of the first i + 1 characters, as the line is drawn.
    std::vector<int> extents;
    if (chars.empty() || !platform::SystemTextExtents(layout.font, chars, extents)) return offsets;
    for (size_t i = 1; i < chars.size(); ++i) {
        // Inside a surrogate pair the caret repeats the pair's start.
        offsets[i] = (IsLowSurrogate(chars[i]) && IsHighSurrogate(chars[i - 1])) ? offsets[i - 1] : extents[i - 1];
    }
    offsets[chars.size()] = layout.size.cx;
    return offsets;
}

}  // namespace SkinUI::TextEngine
