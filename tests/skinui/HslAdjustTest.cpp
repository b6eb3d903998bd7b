// The colour adjustment by hue, saturation and lightness: the pure function
// on colours and pixels, and the process-wide setting as windows paint it.
#include "TestSupport.h"
#include "skinui/builder/SkinBuilder.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/HslAdjust.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// Prints colours as eight hex digits so a failed comparison shows readable ARGB values.
std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

TEST(HslAdjust, ColourTable)
{
    struct Case {
        const char* what;
        UIColor in;
        HslShift shift;
        UIColor out;
    };
    const Case cases[] = {
        {"identity leaves any colour as it is", 0x7F123456, {0, 100, 100}, 0x7F123456},
        {"hue 120 turns red green", 0xFFFF0000, {120, 100, 100}, 0xFF00FF00},
        {"hue 240 turns red blue", 0xFFFF0000, {240, 100, 100}, 0xFF0000FF},
        {"hue wraps past 360", 0xFF0000FF, {240, 100, 100}, 0xFF00FF00},
        {"hue keeps alpha", 0x80FF0000, {120, 100, 100}, 0x8000FF00},
        {"hue does not colour grey", 0xFF808080, {90, 100, 100}, 0xFF808080},
        {"saturation 0 greys at the same lightness", 0xFFFF0000, {0, 0, 100}, 0xFF808080},
        {"saturation 200 saturates fully", 0xFF806060, {0, 200, 100}, 0xFFE00000},
        {"saturation 50 halves it", 0xFFFF0000, {0, 50, 100}, 0xFFBF4040},
        {"lightness 0 is black", 0xFF3366CC, {0, 100, 0}, 0xFF000000},
        {"lightness 200 is white", 0xFF3366CC, {0, 100, 200}, 0xFFFFFFFF},
        {"lightness 150 goes halfway to white", 0xFFFF0000, {0, 100, 150}, 0xFFFF8080},
        {"lightness 50 halves it", 0xFFFF0000, {0, 100, 50}, 0xFF800000},
        {"all three at once", 0xFFFF0000, {120, 0, 50}, 0xFF404040},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(AdjustColorHsl(c.in, c.shift)), Hex(c.out)) << c.what;
}

// Pixels are premultiplied by alpha: as the cases show, half-alpha red 0x80 at alpha 0x80 is
// treated as full red, turns green, and comes back scaled to 0x80 at the same alpha. Zero alpha
// passes through unchanged.
TEST(HslAdjust, PremultipliedPixelsStayPremultiplied)
{
    struct Case {
        const char* what;
        uint32_t in;
        HslShift shift;
        uint32_t out;
    };
    const Case cases[] = {
        {"half-transparent red to green", 0x80800000, {120, 100, 100}, 0x80008000},
        {"transparent pixels are left alone", 0x00000000, {0, 100, 200}, 0x00000000},
        {"opaque pixels as colours", 0xFFFF0000, {240, 100, 100}, 0xFF0000FF},
        {"lightness 200 is white at the pixel's alpha", 0x40102030, {0, 100, 200}, 0x40404040},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(AdjustPixelHsl(c.in, c.shift)), Hex(c.out)) << c.what;
}

// Hue is clamped to 0..359 and saturation and lightness to 0..200; 400 becomes 359 rather than 40,
// so hue is clamped here, not wrapped.
TEST(HslAdjust, RangesAreClamped)
{
    EXPECT_EQ(ClampHslShift(400, -5, 300), (HslShift{359, 0, 200}));
    EXPECT_EQ(ClampHslShift(-1, 100, 100), (HslShift{0, 100, 100}));
}

// A window painted while the process-wide setting is on: only what asks
// for it ("colorhsl" colours, hsl='true' images) changes.
class HslPaint : public ::testing::Test {
protected:
    // The HSL setting is process-wide and static, so each test starts with it off and TearDown
    // switches it off again; the resource folder holds a 4x4 opaque red PNG.
    void SetUp() override
    {
        SkinSource::Reset();
        SkinSource::SetResourcePath(dir.Path().wstring());
        WritePng(dir / "red.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
        CUIManager::SetHSL(false);
    }
    void TearDown() override
    {
        CUIManager::SetHSL(false);
        SkinSource::Reset();
    }
    // Calls Paint before every read, so each pixel reflects the setting current at that moment.
    uint32_t At(int x, int y) { return manager->Paint()->Pixel(x, y); }

    TempDir dir;
    std::unique_ptr<CUIManager> manager;
};

// Four columns, each 10 wide; x = 5, 15, 25 and 35 are their centres. Only the first (colorhsl)
// and third (hsl='true') opt in to the setting.
TEST_F(HslPaint, OnlyMarkedColoursAndImagesFollowTheSetting)
{
    manager = std::make_unique<CUIManager>();
    manager->Init(nullptr);
    CSkinBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window size=\"40,10\"><HorizontalLayout>"
        L"<Control width=\"10\" bkcolor=\"#FFFF0000\" colorhsl=\"true\"/>"
        L"<Control width=\"10\" bkcolor=\"#FFFF0000\"/>"
        L"<Control width=\"10\" bkimage=\"file='red.png' hsl='true'\"/>"
        L"<Control width=\"10\" bkimage=\"red.png\"/>"
        L"</HorizontalLayout></Window>",
        {}, nullptr, manager.get());
    ASSERT_TRUE(root);
    ASSERT_TRUE(manager->AttachRoot(root));

    const int columns[] = {5, 15, 25, 35};
    for (int x : columns) EXPECT_EQ(Hex(At(x, 5)), Hex(0xFFFF0000)) << "off: column " << x;

    // Hue 120 turns red green, but only in the two columns that opt in; the others stay red.
    CUIManager::SetHSL(true, 120, 100, 100);
    int hue = 0, saturation = 0, lightness = 0;
    EXPECT_TRUE(CUIManager::GetHSL(&hue, &saturation, &lightness));
    EXPECT_EQ(hue, 120);
    const uint32_t expected[] = {0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(At(columns[i], 5)), Hex(expected[i])) << "on: column " << columns[i];

    CUIManager::SetHSL(true, 240, 100, 100);
    // The third column's image was last adjusted at hue 120; reading blue shows it was rebuilt for
    // 240, not reused.
    EXPECT_EQ(Hex(At(25, 5)), Hex(0xFF0000FF)) << "a new setting rebuilds the adjusted image";
    CUIManager::SetHSL(false);
    for (int x : columns) EXPECT_EQ(Hex(At(x, 5)), Hex(0xFFFF0000)) << "off again: column " << x;
}

}  // namespace
