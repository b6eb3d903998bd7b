// The system's text through GDI: one memory DC per thread measures and
// draws; coverage is drawn white on black with greyscale antialiasing into a
// scratch DIB section.
#include "platform/SystemText.h"

#include "platform/win32/Win32.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

namespace platform {

// Holds the GDI font handed out by CreateSystemFont and freed by DestroySystemFont. When font
// creation fails, the handle is the stock GUI font instead.
struct SystemFont {
    HFONT font = nullptr;
};

namespace {

// A memory DC of this thread, created on first use; 0 when the system
// refuses one.
HDC ThreadTextDC() {
    // Each thread owns its DC, so font and bitmap selections on one thread never disturb another.
    // The thread_local holder deletes the DC when its thread exits.
    struct Holder {
        HDC dc = CreateCompatibleDC(nullptr);
        ~Holder() {
            if (dc) DeleteDC(dc);
        }
    };
    thread_local Holder holder;
    return holder.dc;
}

// The font selected into a DC for the scope.
class SelectedFont {
public:
    // With a null DC nothing is selected and m_old stays null, so the destructor does nothing.
    // Otherwise the previous object is restored, so the shared DC never keeps a font that
    // DestroySystemFont may delete.
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(dc ? SelectObject(dc, font) : nullptr) {}
    ~SelectedFont() {
        if (m_dc && m_old) SelectObject(m_dc, m_old);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// GDI takes int counts, so longer text is cut at INT_MAX code units.
int Length(std::wstring_view text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); }

// Called by the system: nothing may be thrown through it.
int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) noexcept {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

// Queries families of that face in any character set. Zero-initialising the query and copying at
// most LF_FACESIZE - 1 characters keeps the name terminated; longer names are truncated.
bool FaceInstalled(HDC dc, const std::wstring& face) {
    if (face.empty() || !dc) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

SystemFont* CreateSystemFont(const SystemFontRequest& request, int& ascent, int& descent) {
    const HDC dc = ThreadTextDC();
    std::wstring face = request.face;
    // For example, if the requested face is missing and the fallbacks are A (missing) and B
    // (installed), B is used. If none is installed, the requested name is kept and the font mapper
    // picks a substitute.
    if (!FaceInstalled(dc, face)) {
        for (const std::wstring& fallback : request.fallbackFaces) {
            if (FaceInstalled(dc, fallback)) {
                face = fallback;
                break;
            }
        }
    }
    LOGFONTW lf{};
    // A pixel height of zero or less becomes 12. A height of 16 becomes -16, which asks for
    // 16-pixel characters rather than 16-pixel cells.
    lf.lfHeight = -(request.pixelHeight > 0 ? request.pixelHeight : 12);  // negative: character height
    lf.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = request.italic ? TRUE : FALSE;
    lf.lfUnderline = request.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;  // greyscale, so coverage works as an alpha mask
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);

    auto* font = new SystemFont;
    font->font = CreateFontIndirectW(&lf);
    if (!font->font) font->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Ascent and descent stay 0 when there is no DC or the metrics cannot be read.
    ascent = descent = 0;
    TEXTMETRICW metrics{};
    if (dc) {
        SelectedFont selected(dc, font->font);
        if (GetTextMetricsW(dc, &metrics)) {
            ascent = metrics.tmAscent;
            descent = metrics.tmDescent;
        }
    }
    return font;
}

uintptr_t SystemFontHandle(const SystemFont* font) { return font ? reinterpret_cast<uintptr_t>(font->font) : 0; }

void DestroySystemFont(SystemFont* font) {
    if (!font) return;
    // Stock objects ignore DeleteObject.
    if (font->font) DeleteObject(font->font);
    delete font;
}

SystemTextSize MeasureSystemText(const SystemFont* font, std::wstring_view text, int width, unsigned flags) {
    const HDC dc = ThreadTextDC();
    if (!dc || !font) return {};
    SelectedFont selected(dc, font->font);
    // The width bounds wrapping when the flags ask for word breaks; a negative width becomes 0.
    // DT_CALCRECT only grows the box and draws nothing.
    RECT box{0, 0, width >= 0 ? width : 0, 0};
    std::wstring copy(text);  // DrawTextW may write through a non-const pointer
    DrawTextW(dc, copy.data(), Length(copy), &box, flags | DT_CALCRECT | DT_NOPREFIX);
    return {std::max<int>(box.right - box.left, 0), std::max<int>(box.bottom - box.top, 0)};
}

bool DrawSystemTextCoverage(const SystemFont* font, std::wstring_view text, const int box[4], unsigned flags, int width,
                            int height, uint8_t* coverage, size_t stride) {
    const HDC dc = ThreadTextDC();
    // The caller's buffer takes one coverage byte per pixel, so each row needs at least width
    // bytes.
    if (!dc || !font || !coverage || width <= 0 || height <= 0 || stride < size_t(width)) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        return false;
    }
    // 32-bit DIB rows have no padding, so the bits are exactly width * height * 4 bytes; zero
    // makes a black background.
    std::memset(bits, 0, size_t(width) * size_t(height) * 4);
    {
        // The bitmap is selected before the font and restored last. GdiFlush makes sure drawing
        // has finished before the bits are read.
        const HGDIOBJ oldBitmap = SelectObject(dc, dib);
        SelectedFont selected(dc, font->font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        // The box is left, top, right, bottom in pixels of the scratch bitmap.
        RECT rect{box[0], box[1], box[2], box[3]};
        std::wstring copy(text);
        DrawTextW(dc, copy.data(), Length(copy), &rect, flags | DT_NOPREFIX);
        GdiFlush();
        SelectObject(dc, oldBitmap);
    }
    // The brightest channel: they are equal with greyscale antialiasing, and
    // the maximum also keeps any colour fringes as ink.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    bool ink = false;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = coverage + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = *pixels++;
            // For example, pixel 0x00408020 gives max(0x40, 0x80, 0x20) = 0x80.
            out[x] = static_cast<uint8_t>(std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}));
            ink |= out[x] != 0;
        }
    }
    DeleteObject(dib);
    // Returns false when nothing was inked, for example for blank text or text outside the box.
    return ink;
}

bool SystemTextExtents(const SystemFont* font, std::wstring_view text, std::vector<int>& extents) {
    const HDC dc = ThreadTextDC();
    // The extents are sized and zeroed even when the call fails. On success, extents[i] is the
    // width of the first i + 1 characters; INT_MAX as the limit lets every character fit.
    extents.assign(text.size(), 0);
    if (!dc || !font || text.empty()) return false;
    SelectedFont selected(dc, font->font);
    int fit = 0;
    SIZE total{};
    return GetTextExtentExPointW(dc, text.data(), Length(text), INT_MAX, &fit, extents.data(), &total) != 0;
}

}  // namespace platform
