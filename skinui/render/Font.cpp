#include "skinui/render/Font.h"

#include "platform/Text.h"
#include "skinui/render/PangoContext.h"

#include <pango/pangocairo.h>

#include <atomic>

namespace SkinUI {

const char* const kFallbackFamilies = "WenQuanYi Micro Hei,Noto Sans CJK SC,Droid Sans Fallback,sans-serif";

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

std::unique_ptr<CFont> CFont::Create(const FontStyle& style)
{
    std::unique_ptr<CFont> font(new CFont());
    font->m_style = style;
    if (font->m_style.face.size() > 31) font->m_style.face.resize(31);
    font->m_serial = g_nextSerial++;

    std::string families = platform::WideToUtf8(font->m_style.face);
    // A comma would split the requested face into two family names.
    for (char& c : families)
        if (c == ',') c = ' ';
    families = families.empty() ? kFallbackFamilies : families + "," + kFallbackFamilies;

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, families.c_str());
    pango_font_description_set_absolute_size(desc, double(style.size > 0 ? style.size : 12) * PANGO_SCALE);
    pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->m_description = desc;
    if (style.underline) {
        font->m_attributes = pango_attr_list_new();
        pango_attr_list_insert(font->m_attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }

    PangoFontMetrics* metrics = pango_context_get_metrics(ThreadPangoContext(), desc, nullptr);
    font->m_ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
    font->m_descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return font;
}

CFont::~CFont()
{
    if (m_attributes) pango_attr_list_unref(m_attributes);
    if (m_description) pango_font_description_free(m_description);
}

}  // namespace SkinUI
