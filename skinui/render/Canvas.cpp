/*
 * Draws onto a CBitmap through one cairo context, created on the bitmap's surface in the
 * constructor and destroyed, with the surface flushed, in the destructor. Colours are split into
 * channels with Channel and set as unpremultiplied sources. Clears, borders, images and text wrap
 * their state changes in cairo_save/cairo_restore, while PushClip and PushRoundClip each leave one
 * save open that PopClip closes, so pushes and pops must pair. DrawImage splits nine-patch
 * descriptions into up to nine pieces for DrawPiece, and text layouts come from the per-thread
 * layout cache and are painted by TextEngine.
 */
#include "skinui/render/Canvas.h"

#include "skinui/render/PartPatternCache.h"
#include "skinui/render/TextEngine.h"
#include "skinui/render/TextLayoutCache.h"
#include "skinui/render/TextStyle.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// M_PI is not standard C++ and some targets' headers leave it out.
constexpr double kPi = 3.14159265358979323846;

// Returns one byte of the colour as a fraction: for 0x80FF0000, shift 24 gives 128/255 and shift
// 16 gives 1.0.
double Channel(UIColor color, int shift) { return ((color >> shift) & 0xFF) / 255.0; }

// Adds a closed rounded-rectangle sub-path and leaves it in the context for the caller to clip or
// stroke.
void AddRoundRectPath(cairo_t* cr, double x, double y, double w, double h, double cx, double cy)
{
    // (cx, cy) is the corner ellipse's full size, as the system's RoundRect takes it.
    const double rx = std::min(cx / 2, w / 2), ry = std::min(cy / 2, h / 2);
    // A zero radius on either axis falls back to a plain rectangle. Radii are clamped to half the
    // side: cx = 10 on a 6-wide rectangle gives rx = min(5, 3) = 3.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    // Each corner is a unit-circle arc scaled to the ellipse. The restore undoes only the
    // transform, because cairo keeps the path outside the saved state, so later strokes are not
    // scaled.
    auto corner = [&](double ccx, double ccy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, ccx, ccy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // Corners run clockwise from the top-right. Each cairo_arc joins the previous point with a
    // straight line, which draws the straight edges, and close_path adds the last one.
    corner(x + w - rx, y + ry, -kPi / 2, 0);
    corner(x + w - rx, y + h - ry, 0, kPi / 2);
    corner(x + rx, y + h - ry, kPi / 2, kPi);
    corner(x + rx, y + ry, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Dash lengths scale with the line width, taken as at least 1: width 2 gives the dash {6, 2}.
// Solid and any unlisted style clear the dash.
void SetPenStyle(cairo_t* cr, int style, double width)
{
    const double u = std::max(width, 1.0);
    switch (style) {
    case kPenDash: {
        const double d[] = {3 * u, u};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case kPenDot: {
        const double d[] = {u, u};
        cairo_set_dash(cr, d, 2, 0);
        break;
    }
    case kPenDashDot: {
        const double d[] = {3 * u, u, u, u};
        cairo_set_dash(cr, d, 4, 0);
        break;
    }
    case kPenDashDotDot: {
        const double d[] = {3 * u, u, u, u, u, u};
        cairo_set_dash(cr, d, 6, 0);
        break;
    }
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
    }
}

}  // namespace

// The context references the bitmap's surface, so the bitmap must outlive the canvas.
CRenderCanvas::CRenderCanvas(CBitmap& target) : m_target(target), m_cr(cairo_create(target.Surface())) {}

CRenderCanvas::~CRenderCanvas()
{
    // The flush after the context is gone lets code that reads Row pixels directly see everything
    // drawn.
    cairo_destroy(m_cr);
    cairo_surface_flush(m_target.Surface());
}

void CRenderCanvas::SetColor(UIColor color)
{
    cairo_set_source_rgba(m_cr, Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
}

void CRenderCanvas::ClearRect(const UIRect& rect)
{
    if (rect.IsEmpty()) return;
    cairo_save(m_cr);
    // CLEAR makes pixels transparent whatever the source is; the restore returns the operator to
    // its previous value.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CRenderCanvas::FillRect(const UIRect& rect, UIColor color)
{
    if (rect.IsEmpty()) return;
    SetColor(color);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(m_cr);
}

void CRenderCanvas::FillGradient(const UIRect& rect, UIColor top, UIColor bottom)
{
    if (rect.IsEmpty()) return;
    // Anchored at the first and last pixel centres so both end rows are exact.
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(0, rect.top + 0.5, 0, std::max(rect.bottom - 0.5, rect.top + 0.5));
    // Example: top = 10, bottom = 20 puts the stops at y 10.5 and 19.5. For a one-row rectangle
    // the max makes both ends 10.5. The top colour sits at offset 0 and the bottom colour at
    // offset 1.
    for (auto [offset, color] : {std::pair{0.0, top}, std::pair{1.0, bottom}})
        cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(color, 16), Channel(color, 8), Channel(color, 0),
                                          Channel(color, 24));
    // cairo_set_source takes its own reference, so the pattern can be released after the fill. The
    // source is not restored and stays set until the next colour.
    cairo_set_source(m_cr, pattern);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
}

void CRenderCanvas::FillGradient3(const UIRect& rect, UIColor top, UIColor middle, UIColor bottom)
{
    // Splits at half the height, rounding down: a 7-row rectangle gets 3 rows top-to-middle and 4
    // rows middle-to-bottom. An empty half draws nothing.
    UIRect upper = rect, lower = rect;
    upper.bottom = lower.top = rect.top + rect.Height() / 2;
    FillGradient(upper, top, middle);
    FillGradient(lower, middle, bottom);
}

void CRenderCanvas::PushClip(const UIRect& rect)
{
    // The save stays open until PopClip, so any state set between push and pop is undone there
    // too.
    cairo_save(m_cr);
    // A negative size becomes 0, which gives an empty clip that hides all drawing until PopClip.
    cairo_rectangle(m_cr, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    cairo_clip(m_cr);
}

void CRenderCanvas::PushRoundClip(const UIRect& rect, int cx, int cy)
{
    cairo_save(m_cr);
    AddRoundRectPath(m_cr, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0), cx, cy);
    cairo_clip(m_cr);
}

void CRenderCanvas::PopClip() { cairo_restore(m_cr); }

void CRenderCanvas::DrawBorder(const UIRect& rect, const UIRect& widths, UIColor color, int penStyle)
{
    if (penStyle == kPenNull || rect.IsEmpty()) return;
    cairo_save(m_cr);
    SetColor(color);
    // Each side is a stroked line centred in its band, so dashes follow the side.
    auto side = [&](double x0, double y0, double x1, double y1, int width) {
        // A zero or negative width skips that side.
        if (width <= 0) return;
        cairo_set_line_width(m_cr, width);
        SetPenStyle(m_cr, penStyle, width);
        // Butt caps end each line exactly at the rectangle's edge. Example: widths.top = 4 strokes
        // y = top + 2 at width 4, which covers rows top to top + 4.
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(m_cr, x0, y0);
        cairo_line_to(m_cr, x1, y1);
        cairo_stroke(m_cr);
    };
    side(rect.left, rect.top + widths.top / 2.0, rect.right, rect.top + widths.top / 2.0, widths.top);
    side(rect.left, rect.bottom - widths.bottom / 2.0, rect.right, rect.bottom - widths.bottom / 2.0, widths.bottom);
    side(rect.left + widths.left / 2.0, rect.top, rect.left + widths.left / 2.0, rect.bottom, widths.left);
    side(rect.right - widths.right / 2.0, rect.top, rect.right - widths.right / 2.0, rect.bottom, widths.right);
    cairo_restore(m_cr);
}

void CRenderCanvas::DrawRoundBorder(const UIRect& rect, int width, int cx, int cy, UIColor color, int penStyle)
{
    if (penStyle == kPenNull || width <= 0 || rect.IsEmpty()) return;
    cairo_save(m_cr);
    SetColor(color);
    cairo_set_line_width(m_cr, width);
    SetPenStyle(m_cr, penStyle, width);
    // The path is inset by half the width so the stroke stays inside rect, and the corner ellipse
    // shrinks by the width. Rect 0..20, width 2, cx 8 strokes a path over 1..19 with a 6-pixel
    // ellipse.
    const double half = width / 2.0;
    AddRoundRectPath(m_cr, rect.left + half, rect.top + half, rect.Width() - width, rect.Height() - width,
                     std::max(cx - width, 0), std::max(cy - width, 0));
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

void CRenderCanvas::DrawPiece(const TImageInfo& image, const UIRect& src, const UIRect& dst, const UIRect& paint,
                              double alpha, bool xtiled, bool ytiled)
{
    if (src.IsEmpty() || dst.IsEmpty()) return;
    // Only the part of dst inside paint is drawn, and the clip keeps stretched or tiled pixels
    // from spilling past it.
    UIRect visible = dst;
    if (!visible.Intersect(paint)) return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, visible.left, visible.top, visible.Width(), visible.Height());
    cairo_clip(m_cr);
    const bool natural = src.Width() == dst.Width() && src.Height() == dst.Height();
    if (natural && !xtiled && !ytiled) {
        // Exact copy: integer offset, no filtering.
        cairo_set_source_surface(m_cr, image.bitmap->Surface(), dst.left - src.left, dst.top - src.top);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
    } else {
        cairo_pattern_t* pattern = PartPatternCache::Get(*image.bitmap, src, xtiled || ytiled);
        // The matrix maps user space to the pattern: a point is shifted by minus dst's origin,
        // then scaled. With src 10 wide and dst 20 wide, sx = 0.5, so dst.left + 20 maps to 10. A
        // tiled axis keeps scale 1.
        const double sx = xtiled ? 1.0 : double(src.Width()) / dst.Width();
        const double sy = ytiled ? 1.0 : double(src.Height()) / dst.Height();
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, sx, sy);
        cairo_matrix_translate(&matrix, -dst.left, -dst.top);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(m_cr, pattern);
    }
    // A fade of 255 reaches 1.0 and paints without the alpha pass.
    if (alpha >= 1.0) cairo_paint(m_cr);
    else cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
}

void CRenderCanvas::DrawImage(const TImageInfo& image, const ImageDrawParams& p, const UIRect& paint)
{
    // A fade of 0 draws nothing. An empty source means the whole image, and the source is then
    // clipped to the image bounds.
    if (!image.bitmap || p.dest.IsEmpty() || p.fade == 0) return;
    UIRect src = p.source;
    const UIRect whole{0, 0, image.width, image.height};
    if (src.IsEmpty()) src = whole;
    if (!src.Intersect(whole)) return;
    const UIRect& d = p.dest;
    const UIRect& c = p.corners;
    const double alpha = p.fade / 255.0;
    if (c.left <= 0 && c.top <= 0 && c.right <= 0 && c.bottom <= 0) {
        DrawPiece(image, src, d, paint, alpha, p.xtiled, p.ytiled);
        return;
    }
    // Nine parts: columns and rows split at the insets, in source and destination.
    const int sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
    const int sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
    const int dx[4] = {d.left, d.left + c.left, d.right - c.right, d.right};
    const int dy[4] = {d.top, d.top + c.top, d.bottom - c.bottom, d.bottom};
    // Example: src 0..30 with left and right insets of 5 into dest 100..200 gives source columns
    // 0, 5, 25, 30 and destination columns 100, 105, 195, 200. The 20-pixel middle column fills 90
    // pixels, while the corners take the exact-copy path.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && p.hole) continue;
            const UIRect s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            const UIRect t{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            // Only the middle column tiles across and only the middle row tiles down. Pieces left
            // empty when dest is smaller than the insets are skipped by DrawPiece.
            DrawPiece(image, s, t, paint, alpha, p.xtiled && col == 1, p.ytiled && row == 1);
        }
    }
}

void CRenderCanvas::DrawText(std::wstring_view text, const UIRect& rect, const CFont& font, UIColor color,
                             unsigned style)
{
    if (text.empty()) return;
    // The layout comes from the per-thread cache, keyed by font, text, width and style.
    TextLayout* layout = CTextLayoutCache::ForThisThread().Get(font, text, rect.Width(), style);
    cairo_save(m_cr);
    if (!(style & kDtNoClip)) {
        cairo_rectangle(m_cr, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
        cairo_clip(m_cr);
    }
    // The alpha byte is forced to 0xFF, so the text source is opaque.
    SetColor(color | 0xFF000000u);
    TextEngine::PaintLayout(m_cr, *layout, rect, style);
    cairo_restore(m_cr);
}

UISize CRenderCanvas::MeasureText(std::wstring_view text, int width, const CFont& font, unsigned style)
{
    // Uses the same cache as DrawText, so the measured size matches the laid-out text.
    return CTextLayoutCache::ForThisThread().Measure(font, text, width, style);
}

}  // namespace SkinUI
