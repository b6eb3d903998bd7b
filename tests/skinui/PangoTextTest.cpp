// Text of the Pango half that only Pango can answer for: its layouts count
// the glyphs no font had, so this check stays Linux-only (the test of real
// glyphs that any text half must pass is in TextEngineTest.cpp).
#include "skinui/render/Bitmap.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/Font.h"
#include "skinui/render/TextLayoutCache.h"
#include "skinui/render/TextStyle.h"
#include "skinui/render/pango/PangoText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace SkinUI;

namespace {

TEST(Text, ChineseHasGlyphsAndInkWhateverFaceIsAsked)
{
    const std::wstring text = L"欢迎使用视频转换器安装向导";
    for (const wchar_t* face : {L"微软雅黑", L"宋体", L"No Such Face", L""}) {
        auto font = CFont::Create({face, 20});
        PangoLayout* layout = CTextLayoutCache::ForThisThread().Get(*font, text, 400, kDtSingleLine)->layout;
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "no missing-glyph boxes";
        auto bitmap = CBitmap::Create(400, 40);
        {
            CRenderCanvas canvas(*bitmap);
            canvas.DrawText(text, {0, 0, 400, 40}, *font, 0xFF000000, kDtSingleLine | kDtVCenter);
        }
        int ink = 0, inkRight = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x)
                if ((bitmap->Pixel(x, y) >> 24) > 128) {
                    ++ink;
                    inkRight = std::max(inkRight, x);
                }
        EXPECT_GT(ink, 13 * 40) << "every character leaves ink";
        EXPECT_GT(inkRight, 13 * 20 * 8 / 10) << "the text spans about 13 character widths";
    }
}

}  // namespace
