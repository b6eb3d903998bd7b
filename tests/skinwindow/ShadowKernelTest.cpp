// The drop shadow's pixels as a pure function of its settings and the
// window's outline: no display involved.
#include "skinui/window/ShadowKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace SkinUI;

// The main installer window's skin: showshadow, size 6, sharpness 10,
// darkness 20, position 1,1, colour "#26003B76".
ShadowSettings MainWindowShadow()
{
    ShadowSettings s;
    s.size = 6;
    s.sharpness = 10;
    s.darkness = 20;
    s.offsetX = 1;
    s.offsetY = 1;
    s.color = 0x26003B76 & 0xFFFFFF;
    return s;
}

uint32_t Expected(uint32_t color, int alpha)
{
    const uint32_t a = static_cast<uint32_t>(alpha);
    return (a << 24) | (((color & 0xFF) * a / 255) << 16) | ((((color >> 8) & 0xFF) * a / 255) << 8) |
           (((color >> 16) & 0xFF) * a / 255);
}

// Straightforward reference: each pixel's distance to the nearest shape pixel.
ShadowPixels Reference(const ShadowSettings& s, int width, int height, const OutlineSpans& spans)
{
    ShadowPixels out;
    out.width = width + 2 * s.size;
    out.height = height + 2 * s.size;
    out.originX = s.offsetX - s.size;
    out.originY = s.offsetY - s.size;
    out.pixels.assign(static_cast<size_t>(std::max(out.width, 0)) * std::max(out.height, 0), 0);
    for (int iy = 0; iy < out.height; ++iy) {
        for (int ix = 0; ix < out.width; ++ix) {
            double best = std::numeric_limits<double>::infinity();
            for (int y = 0; y < height; ++y) {
                for (int x = spans[y].first; x < spans[y].second; ++x) {
                    const double dx = ix - (x + s.size), dy = iy - (y + s.size);
                    best = std::min(best, std::sqrt(dx * dx + dy * dy));
                }
            }
            const int alpha = ShadowAlphaAt(s, best);
            out.pixels[static_cast<size_t>(iy) * out.width + ix] = alpha ? Expected(s.color, alpha) : 0;
        }
    }
    return out;
}

TEST(ShadowKernel, MainWindowShadowReachesSixPixelsOutAndIsShiftedOneDown)
{
    const ShadowSettings s = MainWindowShadow();
    const int width = 60, height = 40;
    const ShadowPixels shadow = BuildShadowPixels(s, width, height, RectangleSpans(width, height));
    ASSERT_EQ(shadow.width, width + 12);
    ASSERT_EQ(shadow.height, height + 12);
    // Placed at the window's corner less the size plus the offset (1, 1).
    EXPECT_EQ(shadow.originX, -5);
    EXPECT_EQ(shadow.originY, -5);

    // Colour: red 0x76, green 0x3B, blue 0x00, premultiplied by darkness 20.
    const uint32_t inside = shadow.At(6 + width / 2, 6 + height / 2);
    EXPECT_EQ(inside, Expected(0x003B76, 20)) << std::hex << inside;
    EXPECT_EQ((inside >> 16) & 0xFF, 0x76u * 20 / 255);
    EXPECT_EQ((inside >> 8) & 0xFF, 0x3Bu * 20 / 255);
    EXPECT_EQ(inside & 0xFF, 0u);

    // Along the middle row to the right of the window: the fade of a
    // sharpness of 10 over the 6 pixels the image reaches.
    const int row = 6 + height / 2;
    const int rightEdge = 6 + width - 1;  // last column of the window in the image
    const int expectedAlpha[] = {18, 16, 14, 12, 10, 9};
    for (int d = 1; d <= 6; ++d) {
        SCOPED_TRACE("distance " + std::to_string(d));
        EXPECT_EQ(shadow.At(rightEdge + d, row) >> 24, static_cast<uint32_t>(expectedAlpha[d - 1]));
        EXPECT_EQ(shadow.At(6 - d, row) >> 24, static_cast<uint32_t>(expectedAlpha[d - 1]));
    }
}

TEST(ShadowKernel, AlphaProfile)
{
    struct Case {
        int size, sharpness, darkness;
        double d;
        int alpha;
    };
    const Case cases[] = {
        // Sharpness above the size: no solid band, a fade from the outline.
        {6, 10, 20, 0, 20},
        {6, 10, 20, 5.5, 10},   // (1 - 5.5/11) * 20
        {6, 10, 20, 10, 1},     // (1 - 10/11) * 20 = 1.8
        {6, 10, 20, 10.01, 0},  // past the kernel's radius
        // Size above the sharpness: solid up to size - sharpness, then the fade.
        {10, 4, 200, 5.9, 200},
        {10, 4, 200, 6, 200},
        {10, 4, 200, 8, 120},  // (1 - 2/5) * 200
        {10, 4, 200, 10, 40},
        {10, 4, 200, 10.5, 0},
        // Sharpness 0 and size 0: only the shape itself.
        {0, 0, 255, 0, 255},
        {0, 0, 255, 1, 0},
        {3, 0, 90, 2.9, 90},
        {3, 0, 90, 3, 90},
        {3, 0, 90, 3.2, 0},
    };
    for (const Case& c : cases) {
        ShadowSettings s;
        s.size = c.size;
        s.sharpness = c.sharpness;
        s.darkness = c.darkness;
        EXPECT_EQ(ShadowAlphaAt(s, c.d), c.alpha)
            << "size " << c.size << " sharpness " << c.sharpness << " darkness " << c.darkness << " d " << c.d;
    }
}

TEST(ShadowKernel, MatchesTheDistanceToTheShape)
{
    // Spans of a rounded rectangle, an L shape with a notch, one pixel, and
    // rows left empty, under settings with and without a solid band.
    const OutlineSpans rounded = {{3, 13}, {1, 15}, {0, 16}, {0, 16}, {0, 16}, {0, 16}, {1, 15}, {3, 13}};
    const OutlineSpans lShape = {{0, 4}, {0, 4}, {0, 4}, {0, 12}, {0, 12}, {6, 12}};
    const OutlineSpans dot = {{0, 0}, {2, 3}, {0, 0}};
    const OutlineSpans gaps = {{0, 10}, {4, 4}, {0, 10}, {7, 3}};
    struct Case {
        const char* name;
        const OutlineSpans* spans;
        int width;
        ShadowSettings settings;
    };
    ShadowSettings soft = MainWindowShadow();
    ShadowSettings solid;
    solid.size = 7;
    solid.sharpness = 3;
    solid.darkness = 255;
    solid.color = 0x00FF00;
    ShadowSettings shrunk = soft;
    shrunk.size = -2;
    shrunk.sharpness = 4;
    const Case cases[] = {
        {"rounded, soft", &rounded, 16, soft},   {"rounded, solid", &rounded, 16, solid},
        {"L shape, soft", &lShape, 12, soft},    {"L shape, solid", &lShape, 12, solid},
        {"one pixel", &dot, 5, solid},           {"empty rows", &gaps, 10, soft},
        {"negative size", &rounded, 16, shrunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int height = static_cast<int>(c.spans->size());
        const ShadowPixels got = BuildShadowPixels(c.settings, c.width, height, *c.spans);
        const ShadowPixels want = Reference(c.settings, c.width, height, *c.spans);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(got.originX, want.originX);
        EXPECT_EQ(got.originY, want.originY);
        int mismatches = 0;
        for (int y = 0; y < want.height; ++y) {
            for (int x = 0; x < want.width; ++x) {
                if (got.At(x, y) != want.At(x, y) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.At(x, y) << " instead of "
                                  << want.At(x, y);
            }
        }
    }
}

TEST(ShadowKernel, ColourBytesAreRedGreenBlueFromTheLowest)
{
    struct Case {
        uint32_t color;
        uint32_t pixel;  // premultiplied 0xAARRGGBB at darkness 255
    };
    const Case cases[] = {
        {0x0000FF, 0xFFFF0000},
        {0x00FF00, 0xFF00FF00},
        {0xFF0000, 0xFF0000FF},
        {0x563412, 0xFF123456},
    };
    for (const Case& c : cases) {
        ShadowSettings s;
        s.size = 1;
        s.sharpness = 0;
        s.darkness = 255;
        s.color = c.color;
        const ShadowPixels shadow = BuildShadowPixels(s, 2, 2, RectangleSpans(2, 2));
        EXPECT_EQ(shadow.At(1, 1), c.pixel) << std::hex << c.color;
    }
}

TEST(ShadowKernel, NothingWhenTheGrownSizeIsEmpty)
{
    ShadowSettings s;
    s.size = -5;
    EXPECT_TRUE(BuildShadowPixels(s, 10, 40, RectangleSpans(10, 40)).IsEmpty());
    EXPECT_TRUE(BuildShadowPixels(MainWindowShadow(), 0, 40, {}).IsEmpty());
}

TEST(ShadowKernel, ClearUnderWindowLeavesOnlyWhatShowsAroundIt)
{
    const ShadowSettings s = MainWindowShadow();
    const OutlineSpans spans = {{2, 18}, {0, 20}, {0, 20}, {0, 20}, {0, 20},
                                {0, 20}, {0, 20}, {0, 20}, {0, 20}, {2, 18}};
    const int width = 20, height = static_cast<int>(spans.size());
    ShadowPixels shadow = BuildShadowPixels(s, width, height, spans);
    const ShadowPixels before = shadow;
    ClearUnderWindow(shadow, width, height, spans);
    for (int y = 0; y < shadow.height; ++y) {
        for (int x = 0; x < shadow.width; ++x) {
            // The window's pixel at this image position (the image starts at origin).
            const int wx = x + shadow.originX, wy = y + shadow.originY;
            const bool covered = wy >= 0 && wy < height && wx >= spans[wy].first && wx < spans[wy].second;
            EXPECT_EQ(shadow.At(x, y), covered ? 0u : before.At(x, y)) << x << "," << y;
        }
    }
    // The cut-away corners of the rounded rows still show the shadow.
    EXPECT_NE(shadow.At(0 - shadow.originX, 0 - shadow.originY), 0u);
}

}  // namespace
