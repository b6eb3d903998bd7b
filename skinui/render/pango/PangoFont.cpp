// Fonts of the Pango half: the requested face first, then installed CJK
// faces, so Chinese always has glyphs whatever face a skin names.
#include "platform/Text.h"
#include "skinui/render/TextEngine.h"
#include "skinui/render/pango/PangoContext.h"
#include "skinui/render/pango/PangoText.h"

namespace SkinUI::TextEngine {
namespace {
const char* const kFallbackFamilies = "WenQuanYi Micro Hei,Noto Sans CJK SC,Droid Sans Fallback,sans-serif";
}

TextFont* NewFont(const FontStyle& style, int& ascent, int& descent)
{
    std::string families = platform::WideToUtf8(style.face);
    // A comma would split the requested face into two family names.
    for (char& c : families)
        if (c == ',') c = ' ';
    families = families.empty() ? kFallbackFamilies : families + "," + kFallbackFamilies;

    auto* font = new TextFont;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, families.c_str());
    pango_font_description_set_absolute_size(desc, double(style.size > 0 ? style.size : 12) * PANGO_SCALE);
    pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->description = desc;
    if (style.underline) {
        font->attributes = pango_attr_list_new();
        pango_attr_list_insert(font->attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }

    PangoFontMetrics* metrics = pango_context_get_metrics(ThreadPangoContext(), desc, nullptr);
    ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
    descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return font;
}

void FreeFont(TextFont* font)
{
    if (!font) return;
    if (font->attributes) pango_attr_list_unref(font->attributes);
    if (font->description) pango_font_description_free(font->description);
    delete font;
}

// The framework's own edit draws with the framework's fonts.
uintptr_t NativeEditFont(const CFont& font) { return reinterpret_cast<uintptr_t>(&font); }

}  // namespace SkinUI::TextEngine
