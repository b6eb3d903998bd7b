#include "skinui/render/TextCaret.h"

#include "skinui/render/TextEngine.h"
#include "skinui/render/TextLayoutCache.h"
#include "skinui/render/TextStyle.h"

namespace SkinUI {

std::vector<int> MeasureCaretOffsets(const CFont& font, std::wstring_view text)
{
    if (text.empty()) return {0};
    // The style DrawText uses for a left-aligned single line, so the cached
    // layout is the one that gets drawn.
    TextLayout* layout = CTextLayoutCache::ForThisThread().Get(font, text, 0, kDtSingleLine | kDtVCenter | kDtNoPrefix);
    return TextEngine::CaretOffsets(*layout, text);
}

}  // namespace SkinUI
