// Text as any correct engine must draw it, run unchanged against the text
// half of every target (Pango on Linux, GDI on Windows): sizes that follow
// the text, ink where the measured box says and nowhere past the clip,
// premultiplied coverage in the text colour, real Chinese glyphs.
#include "skinui/render/Bitmap.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/Font.h"
#include "skinui/render/TextCaret.h"
#include "skinui/render/TextStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Faces the skins ask for, which the target maps to installed CJK faces,
// and faces no system has, which fall back to them.
const wchar_t* const kChineseFaces[] = {L"微软雅黑", L"宋体", L"No Such Face", L""};

// Count and bounding box of every pixel with nonzero alpha, the tests' measure of where text was
// drawn.
struct Ink {
    int count = 0;
    // Starts inverted so the first inked pixel sets all four edges; with no ink the box stays
    // inverted and only count shows it.
    UIRect box{1 << 30, 1 << 30, -1, -1};  // bounding box of pixels with alpha > 0
};

Ink InkOf(const CBitmap& bitmap)
{
    Ink ink;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Alpha alone decides ink, so colour bits under zero alpha count as empty.
            if ((bitmap.Pixel(x, y) >> 24) == 0) continue;
            ++ink.count;
            ink.box.left = std::min(ink.box.left, x);
            ink.box.top = std::min(ink.box.top, y);
            ink.box.right = std::max(ink.box.right, x + 1);
            ink.box.bottom = std::max(ink.box.bottom, y + 1);
        }
    }
    return ink;
}

std::unique_ptr<CBitmap> Draw(int w, int h, std::wstring_view text, const UIRect& rect, const CFont& font,
                              unsigned style, UIColor color = 0xFF000000)
{
    auto bitmap = CBitmap::Create(w, h);
    CRenderCanvas canvas(*bitmap);
    canvas.DrawText(text, rect, font, color, style);
    return bitmap;
}

TEST(TextEngine, MetricsAndMeasuredSizes)
{
    for (int size : {12, 16, 22}) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (bold ? " bold" : ""));
            auto font = CFont::Create({L"微软雅黑", size, bold});
            // For three sizes, plain and bold, the line is exactly ascent plus descent and between
            // one and two times the requested size.
            EXPECT_EQ(font->Height(), font->Ascent() + font->Descent());
            EXPECT_GE(font->Height(), size) << "the line holds the character height";
            EXPECT_LE(font->Height(), size * 2);
            EXPECT_GT(font->Descent(), 0);
            const UISize line = CRenderCanvas::MeasureText(L"Setup 安装", 9999, *font, kDtSingleLine);
            // Allows one pixel either way between the measured single line and Height().
            EXPECT_NEAR(line.cy, font->Height(), 1) << "a single line is one line of the font";
        }
    }
}

TEST(TextEngine, WidthGrowsWithTheText)
{
    auto font = CFont::Create({L"微软雅黑", 14});
    const std::pair<const wchar_t*, const wchar_t*> longer[] = {
        {L"i", L"ii"}, {L"Setup", L"Setup Setup"}, {L"安", L"安装"}, {L"安装", L"安装向导"}, {L"a", L"a b"}};
    // Each pair is a text and a longer text that starts with it, so a strictly larger width shows
    // widths add up for Latin, spaces and CJK alike.
    for (const auto& [shorter, longerText] : longer) {
        const int a = CRenderCanvas::MeasureText(shorter, 9999, *font, kDtSingleLine).cx;
        const int b = CRenderCanvas::MeasureText(longerText, 9999, *font, kDtSingleLine).cx;
        EXPECT_GT(a, 0) << "\"" << shorter << "\"";
        EXPECT_GT(b, a) << "\"" << longerText << "\" is wider than a prefix of it";
    }
    const int once = CRenderCanvas::MeasureText(L"Setup 安装", 9999, *font, kDtSingleLine).cx;
    const int twice = CRenderCanvas::MeasureText(L"Setup 安装Setup 安装", 9999, *font, kDtSingleLine).cx;
    // Two copies of the line measure within 2 pixels of twice one copy.
    EXPECT_NEAR(twice, 2 * once, 2);

    auto bold = CFont::Create({L"微软雅黑", 14, true});
    EXPECT_GE(CRenderCanvas::MeasureText(L"Setup WWW", 9999, *bold, kDtSingleLine).cx,
              CRenderCanvas::MeasureText(L"Setup WWW", 9999, *font, kDtSingleLine).cx)
        << "a bold run is not narrower";
}

// Ink lies in the measured box placed by the alignment flags.
TEST(TextEngine, InkStaysInsideTheMeasuredBoxForEachPlacement)
{
    auto font = CFont::Create({L"微软雅黑", 16});
    const UIRect rect{20, 10, 220, 60};  // 200 x 50 inside a 240 x 70 bitmap
    const std::wstring text = L"Hello 安装";
    // The measured size is what the cases place; requiring more than 20 pixels keeps a near-empty
    // measurement from passing.
    const UISize size = CRenderCanvas::MeasureText(text, rect.Width(), *font, kDtSingleLine);
    ASSERT_GT(size.cx, 20);
    struct Case {
        const char* name;
        unsigned style;
        int left, top;  // where the measured box must sit
    } cases[] = {
        {"left top", kDtSingleLine, rect.left, rect.top},
        {"centre middle", kDtSingleLine | kDtCenter | kDtVCenter, rect.left + (rect.Width() - size.cx) / 2,
         rect.top + (rect.Height() - size.cy) / 2},
        {"right bottom", kDtSingleLine | kDtRight | kDtBottom, rect.right - size.cx, rect.bottom - size.cy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Draw(240, 70, text, rect, *font, c.style);
        const Ink ink = InkOf(*bitmap);
        // More than 30 inked pixels, so the box checks below test real text rather than stray
        // dots.
        ASSERT_GT(ink.count, 30);
        const int slack = 2;  // antialiasing and glyphs reaching past their advance
        EXPECT_GE(ink.box.left, c.left - slack);
        EXPECT_LE(ink.box.right, c.left + size.cx + slack);
        EXPECT_GE(ink.box.top, c.top - slack);
        EXPECT_LE(ink.box.bottom, c.top + size.cy + slack);
        // Besides staying inside the box, the ink must span over three quarters of the measured
        // width, so drawing only part of the line fails.
        EXPECT_GT(ink.box.Width(), size.cx * 3 / 4) << "the ink spans about the measured width";
    }
}

TEST(TextEngine, ClipAndNoClip)
{
    auto font = CFont::Create({L"微软雅黑", 16});
    // A 50 x 20 rectangle far narrower than the text.
    const UIRect rect{10, 10, 60, 30};
    const std::wstring text = L"A line much longer than its rectangle 安装向导";
    const Ink clipped = InkOf(*Draw(300, 40, text, rect, *font, kDtSingleLine));
    ASSERT_GT(clipped.count, 0);
    // All inked pixels must lie within the rectangle on every side.
    EXPECT_GE(clipped.box.left, rect.left);
    EXPECT_GE(clipped.box.top, rect.top);
    EXPECT_LE(clipped.box.right, rect.right) << "nothing past the clip";
    EXPECT_LE(clipped.box.bottom, rect.bottom);
    const Ink free = InkOf(*Draw(300, 40, text, rect, *font, kDtSingleLine | kDtNoClip));
    // Unclipped, the same line must reach past x = 160, well beyond the clip's right edge at 60.
    EXPECT_GT(free.box.right, rect.right + 100) << "kDtNoClip lets the line run on";
}

TEST(TextEngine, CoverageOverTransparentPixelsIsPremultipliedTextColour)
{
    auto font = CFont::Create({L"微软雅黑", 20, true});
    // The colour's alpha is ignored: text is drawn opaque.
    auto bitmap = Draw(200, 40, L"█安装 Wg", {0, 0, 200, 40}, *font, kDtSingleLine | kDtVCenter, 0x801675FE);
    int opaque = 0, partial = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t p = bitmap->Pixel(x, y);
            const unsigned a = p >> 24;
            if (a == 0) {
                // Zero coverage must leave the whole pixel zero, not colour without alpha.
                EXPECT_EQ(p, 0u) << "no colour without coverage at " << x << "," << y;
                continue;
            }
            a == 255 ? ++opaque : ++partial;
            // Each channel is the text colour scaled by coverage: at alpha 128, blue is
            // 0xFE*128/255 = 127, with 2 of slack.
            const unsigned expected[3] = {0x16 * a / 255, 0x75 * a / 255, 0xFE * a / 255};
            const unsigned got[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(int(got[k]), int(expected[k]), 2) << "channel " << k << " at " << x << "," << y;
        }
    }
    // Pixels reaching alpha 255 from a colour whose alpha is 0x80 show that alpha was not applied.
    EXPECT_GT(opaque, 40) << "solid strokes are fully covered";
    EXPECT_GT(partial, 10) << "edges are antialiased";

    // Over an opaque background the text colour blends as any fill does.
    auto onWhite = CBitmap::Create(100, 30);
    {
        CRenderCanvas canvas(*onWhite);
        // Over opaque white, black text must keep every pixel at alpha 255 and leave pure black
        // where the block glyph covers fully.
        canvas.FillRect({0, 0, 100, 30}, 0xFFFFFFFF);
        canvas.DrawText(L"█", {0, 0, 100, 30}, *font, 0xFF000000, kDtSingleLine | kDtVCenter);
    }
    int black = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            EXPECT_EQ(onWhite->Pixel(x, y) >> 24, 0xFFu) << "stays opaque";
            // Counts exactly opaque black pixels, the fully covered inside of the block character.
            black += onWhite->Pixel(x, y) == 0xFF000000u;
        }
    EXPECT_GT(black, 40);
}

// Missing-glyph boxes all look alike; real glyphs of different characters
// do not.
TEST(TextEngine, ChineseDrawsRealGlyphs)
{
    const std::wstring chars = L"欢迎使用安装向导";
    // Every face, including a made-up name and an empty one, must still produce Chinese glyphs.
    for (const wchar_t* face : kChineseFaces) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        auto font = CFont::Create({face, 24});
        std::vector<std::vector<uint32_t>> glyphs;
        // Each character is drawn alone, centred in a 40 x 40 bitmap, and its alpha plane kept for
        // comparison.
        for (wchar_t c : chars) {
            auto bitmap =
                Draw(40, 40, std::wstring(1, c), {0, 0, 40, 40}, *font, kDtSingleLine | kDtCenter | kDtVCenter);
            const Ink ink = InkOf(*bitmap);
            EXPECT_GT(ink.count, 40) << "character U+" << std::hex << int(c) << " has ink";
            std::vector<uint32_t> pixels;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) pixels.push_back(bitmap->Pixel(x, y) >> 24);
            glyphs.push_back(std::move(pixels));
        }
        // Checks all 28 pairs of the eight alpha planes.
        for (size_t i = 0; i < glyphs.size(); ++i)
            for (size_t j = i + 1; j < glyphs.size(); ++j)
                EXPECT_NE(glyphs[i], glyphs[j]) << "characters " << i << " and " << j << " look the same";
        const UISize line = CRenderCanvas::MeasureText(chars, 9999, *font, kDtSingleLine);
        // Eight characters at 24 pixels must measure more than 8 * 24 * 8 / 10 = 153 pixels.
        EXPECT_GT(line.cx, int(chars.size()) * 24 * 8 / 10) << "each character is about one em wide";
    }
}

TEST(TextEngine, EllipsisAndWordBreak)
{
    auto font = CFont::Create({L"微软雅黑", 14});
    const std::wstring longLine = L"The installer downloads the whole package now 正在下载安装包";
    const UISize full = CRenderCanvas::MeasureText(longLine, 120, *font, kDtSingleLine);
    // The line must overflow 120 for the ellipsis case to mean anything.
    ASSERT_GT(full.cx, 120);
    const UISize cut = CRenderCanvas::MeasureText(longLine, 120, *font, kDtSingleLine | kDtEndEllipsis);
    EXPECT_LE(cut.cx, 120) << "the ellipsis shortens the line to fit";
    // Above 60, so the shortened line keeps a real part of the text and not only the dots.
    EXPECT_GT(cut.cx, 60);
    const Ink ink = InkOf(
        *Draw(200, 30, longLine, {0, 0, 120, 30}, *font, kDtSingleLine | kDtVCenter | kDtEndEllipsis | kDtNoClip));
    // The drawn line must end by x = 122, the 120 width plus 2 of slack, though kDtNoClip is set.
    EXPECT_LE(ink.box.right, 122) << "even without a clip";

    const std::wstring words = L"alpha beta gamma delta epsilon";
    const UISize oneLine = CRenderCanvas::MeasureText(words, 9999, *font, kDtSingleLine);
    // Half the one-line width plus 5 forces at least one break among the words.
    const int box = oneLine.cx / 2 + 5;
    const UISize wrapped = CRenderCanvas::MeasureText(words, box, *font, kDtWordBreak);
    // Two lines, less 2 pixels of rounding.
    EXPECT_GE(wrapped.cy, 2 * font->Height() - 2) << "more lines";
    EXPECT_LE(wrapped.cx, box);

    // The break goes at the space, not inside the long word: the first line
    // holds "tiny" alone although part of the next word would fit beside it.
    const std::wstring text = L"tiny abcdefghijklmnop";
    const int longWord = CRenderCanvas::MeasureText(L"abcdefghijklmnop", 9999, *font, kDtSingleLine).cx;
    const int tiny = CRenderCanvas::MeasureText(L"tiny", 9999, *font, kDtSingleLine).cx;
    // The rectangle is just wide enough for the long word alone; the bitmap is 20 wider so any
    // overflow would still show.
    auto bitmap =
        Draw(longWord + 20, 3 * font->Height(), text, {0, 0, longWord + 2, 3 * font->Height()}, *font, kDtWordBreak);
    int firstLineRight = 0, secondLineRight = 0;
    // Scans the first two line bands, counting only alpha above 64 so faint antialiasing does not
    // move the edges; rows above Height() feed the first line's rightmost column, the rest the
    // second's.
    for (int y = 0; y < 2 * font->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            if ((bitmap->Pixel(x, y) >> 24) > 64)
                (y < font->Height() ? firstLineRight : secondLineRight) =
                    std::max(y < font->Height() ? firstLineRight : secondLineRight, x + 1);
    EXPECT_LE(firstLineRight, tiny + 2) << "nothing of the long word on the first line";
    EXPECT_GT(secondLineRight, longWord * 3 / 4) << "the long word whole on the second";
}

TEST(TextEngine, UnderlineAddsInkBelowTheBaseline)
{
    auto plain = CFont::Create({L"微软雅黑", 20});
    auto underlined = CFont::Create({L"微软雅黑", 20, false, true});
    // No descenders: plain ink ends on the baseline.
    const std::wstring text = L"mace";
    auto rowsBelowBaseline = [&](const CFont& font) {
        auto bitmap = Draw(120, 40, text, {0, 0, 120, 40}, font, kDtSingleLine);
        int rows = 0;
        // Top-aligned at y = 0, the baseline sits at Ascent(), so rows from Ascent() + 1 down are
        // below it; letters without descenders leave them empty unless an underline is drawn.
        for (int y = font.Ascent() + 1; y < 40; ++y) {
            bool any = false;
            for (int x = 0; x < 120; ++x) any |= (bitmap->Pixel(x, y) >> 24) > 64;
            rows += any;
        }
        return rows;
    };
    EXPECT_EQ(rowsBelowBaseline(*plain), 0);
    EXPECT_GT(rowsBelowBaseline(*underlined), 0);
}

TEST(TextEngine, CaretOffsetsFollowTheDrawnLine)
{
    auto font = CFont::Create({L"微软雅黑", 14});
    // Eleven UTF-16 units: "Setup " at 0 to 5, the two CJK characters at 6 and 7, a surrogate pair
    // at 8 and 9, x at 10; so twelve offsets.
    const std::wstring text = L"Setup 安装\xD83D\xDE00x";
    const std::vector<int> offsets = MeasureCaretOffsets(*font, text);
    ASSERT_EQ(offsets.size(), text.size() + 1);
    EXPECT_EQ(offsets[0], 0);
    // Offsets never decrease, and the last equals the measured single-line width.
    for (size_t i = 1; i < offsets.size(); ++i) EXPECT_GE(offsets[i], offsets[i - 1]) << i;
    EXPECT_EQ(offsets.back(), CRenderCanvas::MeasureText(text, 9999, *font, kDtSingleLine).cx);
    // Offset 9 sits between the two halves of the pair, so it must equal offset 8.
    EXPECT_EQ(offsets[9], offsets[8]) << "inside a surrogate pair the caret repeats the pair's start";
    // Offset 5 follows "Setup", before the space.
    EXPECT_EQ(offsets[5], CRenderCanvas::MeasureText(L"Setup", 9999, *font, kDtSingleLine).cx);
    // Empty text still has the one caret position 0.
    EXPECT_TRUE(MeasureCaretOffsets(*font, L"") == std::vector<int>{0});
}

TEST(TextEngine, BadInputGivesClearResults)
{
    // Zero and negative sizes with an unknown face must still give a font of positive height.
    for (int size : {0, -5}) {
        auto font = CFont::Create({L"No Such Face At All, really", size});
        ASSERT_TRUE(font);
        EXPECT_GT(font->Height(), 0) << "a default size";
        EXPECT_EQ(CRenderCanvas::MeasureText(L"", 100, *font, kDtSingleLine).cx, 0);
    }
    auto font = CFont::Create({L"微软雅黑", 14});
    // Right 20 is left of left 30 and bottom 5 above top 10, an inverted rectangle.
    EXPECT_EQ(InkOf(*Draw(50, 20, L"text", {30, 10, 20, 5}, *font, kDtSingleLine)).count, 0)
        << "a negative rectangle clips everything";
    // A zero-area rectangle also gives no ink.
    EXPECT_EQ(InkOf(*Draw(50, 20, L"text", {10, 10, 10, 10}, *font, kDtSingleLine)).count, 0);
    EXPECT_EQ(InkOf(*Draw(50, 20, L"", {0, 0, 50, 20}, *font, kDtSingleLine)).count, 0);
    // One hundred thousand characters with an ellipsis must still measure within 300 and draw some
    // ink.
    const std::wstring huge(100000, L'安');
    const UISize size = CRenderCanvas::MeasureText(huge, 300, *font, kDtSingleLine | kDtEndEllipsis);
    EXPECT_LE(size.cx, 300);
    EXPECT_GT(InkOf(*Draw(320, 20, huge, {0, 0, 300, 20}, *font, kDtSingleLine | kDtEndEllipsis)).count, 0);
}

}  // namespace
