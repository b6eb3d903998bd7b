// Laid-out text of the GDI half. The system lays text out itself, so a
// layout keeps the text, font and flags and the size DT_CALCRECT reports;
// painting asks DrawTextW for coverage (white on black, greyscale) in a
// scratch DIB section and composites it through cairo as an alpha mask, so
// text blends over any background, transparent pixels included, exactly as
// every other drawing operation does.
#include "skinui/render/TextEngine.h"
#include "skinui/render/TextStyle.h"
#include "skinui/render/gdi/GdiText.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace SkinUI::TextEngine {
namespace {

// The flags the system honours that this layer uses; DrawTextW gets no
// others (prefix characters are never processed).
constexpr unsigned kPassedFlags = kDtCenter | kDtRight | kDtVCenter | kDtBottom | kDtWordBreak | kDtSingleLine |
                                  kDtNoClip | kDtEndEllipsis;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int Length(const std::wstring& text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); }

// The font selected into the thread's DC for the scope.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(dc ? SelectObject(dc, font) : nullptr) {}
    ~SelectedFont()
    {
        if (m_dc && m_old) SelectObject(m_dc, m_old);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace

TextLayout* NewLayout(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    auto* layout = new TextLayout;
    layout->text.assign(text);
    layout->font = font.Engine()->font;
    layout->width = width;
    layout->style = style;
    const HDC dc = Gdi::ThreadTextDC();
    if (!dc) return layout;
    SelectedFont selected(dc, layout->font);
    // Boxed text is laid out in its box; other text takes what it needs.
    RECT box{0, 0, width >= 0 ? width : 0, 0};
    DrawTextW(dc, layout->text.c_str(), Length(layout->text), &box,
              (style & kPassedFlags) | DT_CALCRECT | DT_NOPREFIX);
    int cx = box.right - box.left, cy = box.bottom - box.top;
    // An ellipsis shortens the line to the box; the system still reports
    // the whole line's width.
    if ((style & kDtEndEllipsis) && width >= 0) cx = std::min(cx, width);
    layout->size = {std::max(cx, 0), std::max(cy, 0)};
    return layout;
}

void FreeLayout(TextLayout* layout) { delete layout; }

UISize LayoutSize(const TextLayout& layout) { return layout.size; }

void PaintLayout(cairo_t* cr, const TextLayout& layout, const UIRect& rect, unsigned style)
{
    const HDC dc = Gdi::ThreadTextDC();
    if (!dc) return;
    // The scratch area: the rectangle grown to hold text that overflows it
    // (kDtNoClip), on the side the alignment pushes it, plus a margin for
    // glyphs that reach past their advance (italics, antialiasing).
    const int w = std::max(rect.Width(), 0), h = std::max(rect.Height(), 0);
    const int overX = std::max(layout.size.cx - w, 0), overY = std::max(layout.size.cy - h, 0);
    const int shiftX = (style & kDtCenter) ? overX / 2 : (style & kDtRight) ? overX : 0;
    const int shiftY = !(style & kDtSingleLine) ? 0 : (style & kDtVCenter) ? overY / 2 : (style & kDtBottom) ? overY : 0;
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

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.Width();
    info.bmiHeader.biHeight = -area.Height();  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        return;
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::memset(bits, 0, size_t(area.Width()) * size_t(area.Height()) * 4);
    {
        const HGDIOBJ oldBitmap = SelectObject(dc, dib);
        SelectedFont selected(dc, layout.font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        RECT box{static_cast<LONG>(rect.left - area.left), static_cast<LONG>(rect.top - area.top),
                 static_cast<LONG>(rect.left - area.left + w), static_cast<LONG>(rect.top - area.top + h)};
        std::wstring text = layout.text;  // DrawTextW may write through a non-const pointer
        DrawTextW(dc, text.data(), Length(text), &box, (style & kPassedFlags) | DT_NOPREFIX);
        GdiFlush();
        SelectObject(dc, oldBitmap);
    }

    // Coverage: the brightest channel (they are equal with greyscale
    // antialiasing; the maximum also keeps any colour fringes as ink).
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height());
    if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(mask);
        unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        bool ink = false;
        for (int y = 0; y < area.Height(); ++y) {
            const uint32_t* row = pixels + size_t(y) * area.Width();
            unsigned char* out = data + size_t(y) * stride;
            for (int x = 0; x < area.Width(); ++x) {
                const uint32_t p = row[x];
                const unsigned c = std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu});
                out[x] = static_cast<unsigned char>(c);
                ink |= c != 0;
            }
        }
        cairo_surface_mark_dirty(mask);
        if (ink) cairo_mask_surface(cr, mask, area.left, area.top);
    }
    cairo_surface_destroy(mask);
    DeleteObject(dib);
}

std::vector<int> CaretOffsets(const TextLayout& layout, std::wstring_view chars)
{
    std::vector<int> offsets(chars.size() + 1, 0);
    const HDC dc = Gdi::ThreadTextDC();
    if (!dc || chars.empty()) return offsets;
    SelectedFont selected(dc, layout.font);
    // extents[i]: width of the first i + 1 characters, as the line is drawn.
    const int count = static_cast<int>(std::min<size_t>(chars.size(), INT_MAX));
    std::vector<int> extents(size_t(count), 0);
    int fit = 0;
    SIZE total{};
    if (!GetTextExtentExPointW(dc, chars.data(), count, INT_MAX, &fit, extents.data(), &total)) return offsets;
    for (size_t i = 1; i < chars.size(); ++i) {
        // Inside a surrogate pair the caret repeats the pair's start.
        offsets[i] = (IsLowSurrogate(chars[i]) && IsHighSurrogate(chars[i - 1])) ? offsets[i - 1] : extents[i - 1];
    }
    offsets[chars.size()] = layout.size.cx;
    return offsets;
}

}  // namespace SkinUI::TextEngine
