#include "skinui/render/TextLayoutCache.h"

#include "platform/Text.h"
#include "skinui/render/PangoContext.h"
#include "skinui/render/TextStyle.h"

#include <pango/pangocairo.h>

#include <functional>

namespace SkinUI {

CTextLayoutCache& CTextLayoutCache::ForThisThread()
{
    thread_local CTextLayoutCache cache;
    return cache;
}

CTextLayoutCache::~CTextLayoutCache() { Clear(); }

void CTextLayoutCache::Clear()
{
    for (auto& [key, entry] : m_entries) {
        g_object_unref(entry->layout);
        delete entry;
    }
    m_entries.clear();
}

size_t CTextLayoutCache::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<std::wstring_view>()(k.text);
    h ^= std::hash<uint64_t>()(k.serial) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<uint64_t>()((uint64_t(unsigned(k.width)) << 32) | k.style) + (h << 6) + (h >> 2);
    return h;
}

PangoLayout* CTextLayoutCache::Get(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    // Only the flags that change the shaped layout take part in the key.
    const bool wraps = !(style & kDtSingleLine) && (style & kDtWordBreak);
    const bool ellipsis = (style & kDtEndEllipsis) != 0;
    const unsigned keyStyle = style & (kDtSingleLine | kDtWordBreak | kDtEndEllipsis | kDtCenter | kDtRight);
    const int keyWidth = (wraps || ellipsis) ? std::max(width, 0) : -1;
    Key probe{font.Serial(), keyWidth, keyStyle, text};
    if (auto it = m_entries.find(probe); it != m_entries.end()) return it->second->layout;

    if (m_entries.size() >= kMaxEntries) Clear();
    auto* entry = new Entry{std::wstring(text), pango_layout_new(ThreadPangoContext())};
    PangoLayout* layout = entry->layout;
    const std::string utf8 = platform::WideToUtf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_font_description(layout, font.Description());
    if (font.Attributes()) pango_layout_set_attributes(layout, font.Attributes());
    if (style & kDtSingleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (wraps || ellipsis) {
        pango_layout_set_width(layout, keyWidth * PANGO_SCALE);
        if (wraps) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_alignment(layout, (style & kDtCenter)  ? PANGO_ALIGN_CENTER
                                       : (style & kDtRight) ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
    m_entries.emplace(Key{font.Serial(), keyWidth, keyStyle, entry->text}, entry);
    return layout;
}

UISize CTextLayoutCache::Measure(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    if (text.empty()) return {0, font.Height()};
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(Get(font, text, width, style), nullptr, &logical);
    return {logical.width, logical.height};
}

}  // namespace SkinUI
