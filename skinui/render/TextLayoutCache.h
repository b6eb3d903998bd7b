#pragma once
// Shaped text kept between paints: a label repaints the same text with the
// same font every frame, so its layout is built once and reused. One cache
// per thread (the text engines' objects stay on their thread); bounded, and
// emptied whole when full, which is rare and cheap to refill.
#include "skinui/render/Font.h"
#include "skinui/render/Geometry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SkinUI {

struct TextLayout;  // the text engine's (TextEngine.h)

class CTextLayoutCache {
public:
    static constexpr size_t kMaxEntries = 512;
    static CTextLayoutCache& ForThisThread();
    ~CTextLayoutCache();

    // The layout of `text` set with the style flags; `width` is the box
    // width in pixels, used for word breaking and end ellipsis. Owned by the
    // cache; valid until the next call.
    TextLayout* Get(const CFont& font, std::wstring_view text, int width, unsigned style);

    // Logical size of the text as drawn with these flags.
    UISize Measure(const CFont& font, std::wstring_view text, int width, unsigned style);

    size_t Size() const { return m_entries.size(); }

private:
    struct Key {
        uint64_t serial;
        int width;
        unsigned style;
        std::wstring_view text;  // points into the owning Entry's string
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::wstring text;
        TextLayout* layout = nullptr;
    };
    void Clear();
    std::unordered_map<Key, Entry*, KeyHash, std::equal_to<>> m_entries;
};

}  // namespace SkinUI
