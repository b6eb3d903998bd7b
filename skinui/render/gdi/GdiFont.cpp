// Fonts of the GDI half: the face, pixel height and style as the system's
// logical font, with greyscale antialiasing so that drawn coverage can be
// used as an alpha mask.
#include "skinui/render/TextEngine.h"
#include "skinui/render/gdi/GdiText.h"

#include <cwchar>

namespace SkinUI {
namespace Gdi {

HDC ThreadTextDC()
{
    struct Holder {
        HDC dc = CreateCompatibleDC(nullptr);
        ~Holder()
        {
            if (dc) DeleteDC(dc);
        }
    };
    thread_local Holder holder;
    return holder.dc;
}

}  // namespace Gdi

namespace TextEngine {
namespace {

// Asked for when the requested face is missing or empty: the faces the skins
// use, so Chinese still has glyphs.
const wchar_t* const kFallbackFaces[] = {L"微软雅黑", L"Microsoft YaHei", L"宋体", L"SimSun"};

// Called by the system: nothing may be thrown through it.
int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) noexcept
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool FaceInstalled(HDC dc, const std::wstring& face)
{
    if (face.empty() || !dc) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

TextFont* NewFont(const FontStyle& style, int& ascent, int& descent)
{
    const HDC dc = Gdi::ThreadTextDC();
    std::wstring face = style.face;  // already at most 31 characters
    if (!FaceInstalled(dc, face)) {
        for (const wchar_t* fallback : kFallbackFaces) {
            if (FaceInstalled(dc, fallback)) {
                face = fallback;
                break;
            }
        }
    }
    LOGFONTW lf{};
    lf.lfHeight = -(style.size > 0 ? style.size : 12);  // negative: character height
    lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.italic ? TRUE : FALSE;
    lf.lfUnderline = style.underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);

    auto* font = new TextFont;
    font->font = CreateFontIndirectW(&lf);
    if (!font->font) font->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ascent = descent = 0;
    TEXTMETRICW metrics{};
    if (dc) {
        const HGDIOBJ old = SelectObject(dc, font->font);
        if (GetTextMetricsW(dc, &metrics)) {
            ascent = metrics.tmAscent;
            descent = metrics.tmDescent;
        }
        SelectObject(dc, old);
    }
    return font;
}

void FreeFont(TextFont* font)
{
    if (!font) return;
    // Stock objects ignore DeleteObject.
    if (font->font) DeleteObject(font->font);
    delete font;
}

}  // namespace TextEngine
}  // namespace SkinUI
