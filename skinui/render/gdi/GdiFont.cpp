// Fonts of the Windows half: the system's font for the face, pixel height
// and style; a face the system does not have gives way to the skins' CJK
// faces, so Chinese still has glyphs.
#include "skinui/render/TextEngine.h"
#include "skinui/render/gdi/GdiText.h"

namespace SkinUI::TextEngine {

TextFont* NewFont(const FontStyle& style, int& ascent, int& descent)
{
    platform::SystemFontRequest request;
    request.face = style.face;  // already at most 31 characters
    request.fallbackFaces = {L"微软雅黑", L"Microsoft YaHei", L"宋体", L"SimSun"};
    request.pixelHeight = style.size;
    request.bold = style.bold;
    request.italic = style.italic;
    request.underline = style.underline;
    auto* font = new TextFont;
    font->font = platform::CreateSystemFont(request, ascent, descent);
    return font;
}

void FreeFont(TextFont* font)
{
    if (!font) return;
    platform::DestroySystemFont(font->font);
    delete font;
}

uintptr_t NativeEditFont(const CFont& font)
{
    return font.Engine() ? platform::SystemFontHandle(font.Engine()->font) : 0;
}

}  // namespace SkinUI::TextEngine
