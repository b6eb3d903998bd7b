/*
 * Keeps one map per thread from font serial, box width, layout-relevant flags and text to a heap
 * Entry that holds its own copy of the text and the engine's layout. Get searches with a probe key
 * that views the caller's text. On a miss it builds the layout and stores a key that views the
 * Entry's copy, so the key stays valid as long as the entry.
 */
#include "skinui/render/TextLayoutCache.h"

#include "skinui/render/TextEngine.h"
#include "skinui/render/TextStyle.h"

#include <algorithm>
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
        TextEngine::FreeLayout(entry->layout);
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

TextLayout* CTextLayoutCache::Get(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    // Only the flags that change the shaped layout take part in the key.
    const bool wraps = !(style & kDtSingleLine) && (style & kDtWordBreak);
    const bool ellipsis = (style & kDtEndEllipsis) != 0;
    const unsigned keyStyle = style & (kDtSingleLine | kDtWordBreak | kDtEndEllipsis | kDtCenter | kDtRight);
    // Without wrapping or ellipsis the width does not change the layout, so it becomes -1: "OK"
    // drawn single-line in 80- and 120-pixel boxes shares one entry.
    const int keyWidth = (wraps || ellipsis) ? std::max(width, 0) : -1;
    Key probe{font.Serial(), keyWidth, keyStyle, text};
    if (auto it = m_entries.find(probe); it != m_entries.end()) return it->second->layout;

    if (m_entries.size() >= kMaxEntries) Clear();
    auto* entry = new Entry{std::wstring(text), nullptr};
    entry->layout = TextEngine::NewLayout(font, entry->text, keyWidth, style);
    m_entries.emplace(Key{font.Serial(), keyWidth, keyStyle, entry->text}, entry);
    return entry->layout;
}

UISize CTextLayoutCache::Measure(const CFont& font, std::wstring_view text, int width, unsigned style)
{
    // The text engines are never given empty text; an empty line is as tall as the font.
    if (text.empty()) return {0, font.Height()};
    return TextEngine::LayoutSize(*Get(font, text, width, style));
}

}  // namespace SkinUI
