// The basic controls painted through a real manager, checked on pixels.
#include "TestSupport.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// All four colours are opaque 0xAARRGGBB values, as Pixel returns them.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// SetUp resets the global SkinSource, points its resource path at a fresh temporary directory and
// writes 4 x 4 solid PNGs into it. TearDown resets SkinSource again, so later tests do not see the
// directory.
class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SkinSource::Reset();
        SkinSource::SetResourcePath(dir.Path().wstring());
        WritePng(dir / "res/red.png", 4, 4, [](int, int) { return kRed; });
        WritePng(dir / "res/green.png", 4, 4, [](int, int) { return kGreen; });
        WritePng(dir / "res/blue.png", 4, 4, [](int, int) { return kBlue; });
    }
    void TearDown() override { SkinSource::Reset(); }

    // Each call replaces the previous manager with a new one and builds a Window of size w x h
    // around the body. The reference it returns comes from the new manager's Paint. Build failures
    // are EXPECTs, so painting still proceeds.
    const CBitmap& Paint(const std::wstring& body, int w = 100, int h = 40)
    {
        manager = std::make_unique<CUIManager>();
        manager->Init(nullptr, L"paint");
        CSkinBuilder builder;
        const std::wstring xml =
            L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) + L"\">" + body + L"</Window>";
        CControlUI* root = builder.Create(xml, {}, nullptr, manager.get());
        EXPECT_TRUE(root);
        EXPECT_TRUE(manager->AttachRoot(root));
        return *manager->Paint();
    }
    CControlUI* Find(const wchar_t* name) { return manager->FindControlByName(name); }

    TempDir dir;
    std::unique_ptr<CUIManager> manager;
};

// The bar is 200 wide and row 6 is its middle. The cases expect: value 60 filling 120 columns, 150
// capped at 200 and -5 at 0. An empty range fills nothing at value 0 and everything at value 1.
// Range 10..20 at value 13 fills (13 - 10) / 10 * 200 = 60.
TEST_F(PaintTest, ProgressFillWidthFollowsTheValue)
{
    struct Case {
        const wchar_t* attrs;
        int filledColumns;
    };
    const Case cases[] = {
        {L"value=\"60\"", 120},
        {L"value=\"150\"", 200},
        {L"value=\"-5\"", 0},
        {L"min=\"0\" max=\"0\" value=\"0\"", 0},
        {L"min=\"0\" max=\"0\" value=\"1\"", 200},
        {L"min=\"10\" max=\"20\" value=\"13\"", 60},
    };
    for (const Case& c : cases) {
        const CBitmap& bitmap = Paint(
            std::wstring(L"<Progress bkcolor=\"#FFFFFFFF\" foreimage=\"res\\green.png\" ") + c.attrs + L"/>", 200, 12);
        int filled = 0;
        for (int x = 0; x < 200; ++x) filled += bitmap.Pixel(x, 6) == kGreen;
        EXPECT_EQ(filled, c.filledColumns) << std::wstring(c.attrs).size();
        // The first unfilled column must show the white background.
        if (c.filledColumns < 200) {
            EXPECT_EQ(bitmap.Pixel(c.filledColumns, 6), kWhite);
        }
    }
    // The root is still the last case's bar, with min 10. Setting max 100 and value 25 gives (25 -
    // 10) / 90 * 12 = 2 rows, so bottom row 11 is green and row 2 stays white.
    auto* progress = static_cast<CProgressUI*>(manager->GetRoot());
    progress->SetMaxValue(100);
    progress->SetValue(25);
    progress->SetHorizontal(false);
    const CBitmap* vertical = manager->Paint();
    EXPECT_EQ(vertical->Pixel(100, 11), kGreen) << "vertical fills from the bottom";
    EXPECT_EQ(vertical->Pixel(100, 2), kWhite);
}

// The disabled image names a file never written to the temporary directory. The pushed image uses
// the file='...' form, while the others give a bare path.
TEST_F(PaintTest, ButtonStateImagesAndMissingDisabledImage)
{
    const std::wstring button =
        L"<Button name=\"b\" normalimage=\"res/red.png\" hotimage=\"res/green.png\" "
        L"pushedimage=\"file='res/blue.png'\" disabledimage=\"res\\common\\closebtnM_4.png\"/>";
    const CBitmap& normal = Paint(button);
    EXPECT_EQ(normal.Pixel(50, 20), kRed);
    auto* b = static_cast<CButtonUI*>(Find(L"b"));
    // SetButtonState sets the state bits directly, with no input events.
    b->SetButtonState(UISTATE_HOT);
    EXPECT_EQ(manager->Paint()->Pixel(50, 20), kGreen);
    b->SetButtonState(UISTATE_HOT | UISTATE_PUSHED);
    EXPECT_EQ(manager->Paint()->Pixel(50, 20), kBlue) << "pushed wins over hot";
    b->SetButtonState(0);
    b->SetEnabled(false);
    EXPECT_EQ(manager->Paint()->Pixel(50, 20), kRed) << "a missing disabled image shows the normal one";
}

// The two options split the 100-wide layout, so x = 25 hits "on" and x = 75 hits "off". "off"
// starts selected, and both share group g.
TEST_F(PaintTest, OptionShowsItsSelectedImage)
{
    Paint(
        L"<HorizontalLayout><Option name=\"on\" group=\"g\" normalimage=\"res/red.png\" "
        L"selectedimage=\"res/green.png\" "
        L"pushedimage=\"res/blue.png\"/><Option name=\"off\" group=\"g\" normalimage=\"res/red.png\" "
        L"selectedimage=\"res/green.png\" selected=\"true\"/></HorizontalLayout>");
    static_cast<COptionUI*>(Find(L"on"))->SetSelected(true);
    static_cast<CButtonUI*>(Find(L"on"))->SetButtonState(UISTATE_PUSHED | UISTATE_SELECTED);
    const CBitmap* bitmap = manager->Paint();
    EXPECT_EQ(bitmap->Pixel(25, 20), kGreen);
    EXPECT_EQ(bitmap->Pixel(75, 20), kRed) << "selecting one deselected the other";
    static_cast<COptionUI*>(Find(L"off"))->SetSelected(true);
    // "off" is selected again, so "on" is unselected and its pushed bit alone must not show the
    // blue pushed image.
    static_cast<CButtonUI*>(Find(L"on"))->SetButtonState(UISTATE_PUSHED);
    EXPECT_EQ(manager->Paint()->Pixel(25, 20), kRed) << "an unselected option ignores the pushed state";
}

// The first 20-tall control draws blue only inside dest (10,5)-(30,15), whose right and bottom
// edges are exclusive. The second spans y 20-40: its top-left corner is rounded away, its top row
// is the 1-px blue border, and its middle is red.
TEST_F(PaintTest, BackgroundImageDestMaskAndRoundedCorners)
{
    const CBitmap& bitmap = Paint(
        L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><Control height=\"20\" bkimage=\"file='res/blue.png' "
        L"dest='10,5,30,15'\"/>"
        L"<Control height=\"20\" bkcolor=\"#FFFF0000\" borderround=\"12,12\" bordersize=\"1\" "
        L"bordercolor=\"#FF0000FF\"/>"
        L"</VerticalLayout>");
    EXPECT_EQ(bitmap.Pixel(10, 5), kBlue);
    EXPECT_EQ(bitmap.Pixel(29, 14), kBlue);
    EXPECT_EQ(bitmap.Pixel(30, 14), kWhite) << "dest limits the image";
    EXPECT_EQ(bitmap.Pixel(9, 5), kWhite);
    EXPECT_EQ(bitmap.Pixel(0, 20), kWhite) << "rounded corner leaves the parent's colour";
    EXPECT_EQ(bitmap.Pixel(50, 30), kRed);
    EXPECT_EQ(bitmap.Pixel(50, 20), kBlue) << "border on the straight edge";

    // The left two source columns carry the mask colour. Across the 40-px control the left half
    // therefore comes out transparent, showing the white background at x = 5.
    WritePng(dir / "res/masked.png", 4, 4, [](int x, int) { return x < 2 ? 0xFFFF00FFu : kGreen; });
    const CBitmap& masked =
        Paint(L"<Control bkcolor=\"#FFFFFFFF\" bkimage=\"file='res/masked.png' mask='#FFFF00FF'\"/>", 40, 40);
    EXPECT_EQ(masked.Pixel(5, 20), kWhite) << "masked pixels are transparent";
    EXPECT_EQ(masked.Pixel(35, 20), kGreen);
}

// The label's height is expected to be its top and bottom padding (3 + 5), plus the font height,
// plus 8. Its estimated width is its left and right padding (2 + 4) plus the measured text width.
TEST_F(PaintTest, LabelSizeAndTextFromTheFontMetrics)
{
    Paint(
        L"<Font id=\"1\" name=\"微软雅黑\" size=\"18\"/><VerticalLayout>"
        L"<Label name=\"l\" font=\"1\" text=\"安装向导\" textpadding=\"2,3,4,5\" textcolor=\"#801675FE\"/>"
        L"<Button name=\"b\" font=\"1\"/><Control/></VerticalLayout>",
        200, 100);
    const CFont* font = manager->GetFont(1);
    CControlUI* label = Find(L"l");
    EXPECT_EQ(label->GetHeight(), 3 + 5 + font->Height() + 8) << "padding + metric height + 8";
    const UISize text = CRenderCanvas::MeasureText(L"安装向导", 9999, *font, kDtSingleLine);
    EXPECT_EQ(label->EstimateSize({200, 100}).cx, 2 + 4 + text.cx);
    EXPECT_EQ(Find(L"b")->GetHeight(), font->Height() + 8);
    const CBitmap* bitmap = manager->Paint();
    int opaque = 0;
    for (int y = label->GetPos().top; y < label->GetPos().bottom; ++y)
        for (int x = 0; x < 200; ++x)
            if (bitmap->Pixel(x, y) == 0xFF1675FEu) ++opaque;
    // The text colour has alpha 0x80, yet the test counts pixels in its RGB at full alpha.
    EXPECT_GT(opaque, 20) << "text in the colour's RGB, alpha ignored";
}

TEST_F(PaintTest, LabelTextSitsWhereTheStyleRulePutsIt)
{
    // Default style (single line, vertically centred): the top first moves
    // down by half the free height, then the line is centred in what is left.
    Paint(L"<Font id=\"1\" name=\"\" size=\"16\"/><Label name=\"l\" font=\"1\" text=\"HHHH\" textcolor=\"#FF000000\"/>",
          200, 120);
    const CFont* font = manager->GetFont(1);
    const int free = 120 - font->Height();
    // For example, with a font height of 20: free = 100, so lineTop = 50 + (120 - 50 - 20) / 2 =
    // 75. Plain centring would put the line at 50..70.
    const int lineTop = free / 2 + (120 - free / 2 - font->Height()) / 2;
    const CBitmap* bitmap = manager->Paint();
    int inkTop = 120, inkBottom = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (bitmap->Pixel(x, y) >> 24) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GE(inkBottom, 0);
    EXPECT_GE(inkTop, lineTop) << "capitals start below the line's top";
    EXPECT_LE(inkBottom, lineTop + font->Ascent()) << "and end on its baseline";
    EXPECT_GT(inkTop, (120 - font->Height()) / 2 + font->Height()) << "below where plain centring would end the line";
}

// ink sums the alpha of every pixel, so two renderings with identical ink most likely drew the
// same glyphs.
TEST_F(PaintTest, EditShowsHintOrPasswordCharacters)
{
    auto ink = [](const CBitmap& b) {
        long sum = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) sum += b.Pixel(x, y) >> 24;
        return sum;
    };
    const long stars = ink(Paint(L"<Edit text=\"****\"/>", 120, 30));
    const long password = ink(Paint(L"<Edit text=\"abcd\" password=\"true\"/>", 120, 30));
    EXPECT_EQ(password, stars) << "one password character per character";
    const long empty = ink(Paint(L"<Edit text=\"\"/>", 120, 30));
    EXPECT_EQ(empty, 0);
    // In the hint check below, a pixel counts as green when its red and blue channels are both
    // zero.
    const CBitmap& hint = Paint(L"<Edit tipvalue=\"请输入\" tipvaluecolor=\"#FF00FF00\"/>", 120, 30);
    EXPECT_GT(ink(hint), 0);
    EXPECT_EQ(manager->GetRoot()->GetText(), L"请输入") << "an empty edit takes the hint as its text";
    int greenInk = 0, otherInk = 0;
    for (int x = 0; x < 120; ++x) {
        for (int y = 0; y < 30; ++y) {
            const uint32_t p = hint.Pixel(x, y);
            if (!(p >> 24)) continue;
            ((p & 0x00FF00FF) == 0 ? greenInk : otherInk)++;
        }
    }
    EXPECT_GT(greenInk, 20) << "the hint in its colour";
    EXPECT_EQ(otherInk, 0);
}

}  // namespace
