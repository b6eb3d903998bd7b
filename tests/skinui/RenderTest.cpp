// The drawing layer on small bitmaps, checked pixel by pixel, the same on
// every target.
#include "TestSupport.h"
#include "skinui/render/Bitmap.h"
#include "skinui/render/Canvas.h"
#include "skinui/render/Font.h"
#include "skinui/render/ImageDecoder.h"
#include "skinui/render/PartPatternCache.h"
#include "skinui/render/TextLayoutCache.h"
#include "skinui/render/TextStyle.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// Round-trips the pixels through a PNG file so every image test goes through the real decoder; fn
// gives the unpremultiplied ARGB colour of pixel (x, y), and mask is passed to DecodeImage
// unchanged, 0 by default.
std::unique_ptr<TImageInfo> ImageFromPixels(int w, int h, const std::function<uint32_t(int, int)>& fn, UIColor mask = 0)
{
    TempDir dir;
    WritePng(dir / "image.png", w, h, fn);
    // The file is read into a string first, and the image is decoded from that string rather than
    // from the file.
    const std::string bytes = ReadBytes(dir / "image.png");
    return DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, mask);
}

TEST(Bitmap, SizeBoundsAreCheckedBeforeAllocating)
{
    EXPECT_FALSE(CBitmap::Create(0, 10));
    EXPECT_FALSE(CBitmap::Create(10, -1));
    EXPECT_FALSE(CBitmap::Create(CBitmap::kMaxSide + 1, 1));
    // Both sides are 5000 here, so the refusal rests on their product, 25,000,000 pixels, not on
    // either side alone.
    EXPECT_FALSE(CBitmap::Create(5000, 5000)) << "25 M pixels pass the pixel bound";
    auto ok = CBitmap::Create(3, 2);
    ASSERT_TRUE(ok);
    // Pixel returns packed ARGB with alpha in the top byte, so 0 is fully transparent black.
    EXPECT_EQ(ok->Pixel(2, 1), 0u) << "new bitmaps are transparent";
}

TEST(ImageDecoder, PremultipliesAndMasks)
{
    // Opaque red, half-transparent red, magenta (the mask), opaque blue.
    const uint32_t pixels[4] = {0xFFFF0000, 0x80FF0000, 0xFFFF00FF, 0xFF0000FF};
    auto image = ImageFromPixels(
        4, 1, [&](int x, int) { return pixels[x]; }, 0xFFFF00FF);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 1);
    EXPECT_TRUE(image->alpha);
    EXPECT_EQ(image->bitmap->Pixel(0, 0), 0xFFFF0000u);
    // Premultiplying 0x80FF0000 scales red 0xFF by 0x80 / 255 to 0x80, giving 0x80800000; the
    // tolerance of 1 allows for rounding either way.
    EXPECT_LE(ColorDistance(image->bitmap->Pixel(1, 0), 0x80800000u), 1) << "colour channels times alpha / 255";
    EXPECT_EQ(image->bitmap->Pixel(2, 0), 0u) << "the mask colour becomes transparent";
    EXPECT_EQ(image->bitmap->Pixel(3, 0), 0xFF0000FFu);

    auto opaque = ImageFromPixels(
        2, 1, [](int x, int) { return x ? 0xFFFF0000u : 0xFF00FF00u; }, 0x00FF0000);
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->alpha) << "a mask without alpha byte matches no opaque pixel";
    EXPECT_EQ(opaque->bitmap->Pixel(1, 0), 0xFFFF0000u);
}

TEST(ImageDecoder, BadInputGivesNoImage)
{
    auto decode = [](const std::string& bytes) {
        return DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, 0);
    };
    EXPECT_FALSE(decode(""));
    EXPECT_FALSE(decode("this is not an image"));
    TempDir dir;
    WritePng(dir / "ok.png", 8, 8, [](int, int) { return 0xFF112233u; });
    const std::string good = ReadBytes(dir / "ok.png");
    // Thirty bytes hold the 8-byte PNG signature and only part of the IHDR chunk, which needs 33
    // bytes with its length, type and CRC.
    EXPECT_FALSE(decode(good.substr(0, 30))) << "truncated";
    // A header claiming 100000 x 100000 pixels: refused without allocating.
    std::string huge = good;
    const char dims[8] = {0, 1, (char)0x86, (char)0xA0, 0, 1, (char)0x86, (char)0xA0};
    // In a PNG the IHDR width and height are big-endian 32-bit values at offsets 16 and 20, so
    // these 8 bytes overwrite both.
    huge.replace(16, 8, dims, 8);
    EXPECT_FALSE(decode(huge));
}

TEST(ImageDecoder, ColourImages)
{
    // The text is AARRGGBB hex with an optional leading '#'; a fully opaque colour gives an image
    // without alpha.
    auto red = MakeColorImage(L"#FFFF0000");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->bitmap->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(red->alpha);
    auto half = MakeColorImage(L"800000FF");
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->alpha);
    // 0x800000FF premultiplied scales blue 0xFF by 0x80 / 255 to 0x80.
    EXPECT_LE(ColorDistance(half->bitmap->Pixel(0, 0), 0x80000080u), 1);
    // G is not a hex digit, so no image is made.
    EXPECT_FALSE(MakeColorImage(L"#GG0000"));
}

TEST(Canvas, FillBlendsOverWhatIsThere)
{
    auto bitmap = CBitmap::Create(4, 4);
    {
        CRenderCanvas canvas(*bitmap);
        canvas.FillRect({0, 0, 4, 4}, 0xFFFF0000);
        canvas.FillRect({2, 0, 4, 4}, 0x800000FF);
    }
    EXPECT_EQ(bitmap->Pixel(0, 0), 0xFFFF0000u);
    // Source-over keeps 0xFF × (1 − 0x80 / 255) ≈ 0x7F of the red, adds the premultiplied blue
    // 0x80 and stays opaque, giving 0xFF7F0080.
    EXPECT_LE(ColorDistance(bitmap->Pixel(3, 3), 0xFF7F0080u), 2) << std::hex << bitmap->Pixel(3, 3);
}

TEST(Canvas, GradientEndsAreTheGivenColours)
{
    auto bitmap = CBitmap::Create(2, 100);
    {
        CRenderCanvas canvas(*bitmap);
        // Each fill is a one-pixel-wide column 100 rows tall, so the gradients run from top to
        // bottom.
        canvas.FillGradient({0, 0, 1, 100}, 0xFFFF0000, 0xFF0000FF);
        // The three-colour gradient splits the height in two: rows 0 to 49 run from black to
        // white, rows 50 to 99 from white to green.
        canvas.FillGradient3({1, 0, 2, 100}, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00);
    }
    EXPECT_LE(ColorDistance(bitmap->Pixel(0, 0), 0xFFFF0000u), 1);
    EXPECT_LE(ColorDistance(bitmap->Pixel(0, 99), 0xFF0000FFu), 1);
    // Halfway down, red and blue each fall from 0xFF to about 0x80.
    EXPECT_LE(ColorDistance(bitmap->Pixel(0, 50), 0xFF800080u), 4) << "linear in between";
    EXPECT_LE(ColorDistance(bitmap->Pixel(1, 0), 0xFF000000u), 1);
    EXPECT_LE(ColorDistance(bitmap->Pixel(1, 49), 0xFFFFFFFFu), 1) << "upper half ends at the middle colour";
    EXPECT_LE(ColorDistance(bitmap->Pixel(1, 50), 0xFFFFFFFFu), 1) << "lower half starts at it";
    EXPECT_LE(ColorDistance(bitmap->Pixel(1, 99), 0xFF00FF00u), 1);
}

TEST(Canvas, NinePatchCopiesCornersExactlyAndStretchesTheRest)
{
    // 9 x 9 source: every corner pixel unique, edges and centre flat colours.
    auto pixel = [](int x, int y) -> uint32_t {
        // Columns and rows 0 to 2 and 6 to 8 are the 3-pixel borders that corners of {3, 3, 3, 3}
        // cut out.
        const bool cornerX = x < 3 || x >= 6, cornerY = y < 3 || y >= 6;
        // x * 25 and y * 25 differ for every x and y from 0 to 8, so each corner pixel has its own
        // colour and any shift or scaling of a corner is caught.
        if (cornerX && cornerY) return 0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 25) << 8 | 0x40;
        if (!cornerX && !cornerY) return 0xFF00FF00u;  // centre
        return 0xFF0000FFu;                            // edges
    };
    auto image = ImageFromPixels(9, 9, pixel);
    ASSERT_TRUE(image);
    for (bool hole : {false, true}) {
        auto bitmap = CBitmap::Create(50, 40);
        {
            CRenderCanvas canvas(*bitmap);
            ImageDrawParams params;
            // The destination is 40 × 30 at (5, 5), so the right corners start at x = 45 − 3 = 42
            // and the bottom corners at y = 35 − 3 = 32.
            params.dest = {5, 5, 45, 35};
            params.corners = {3, 3, 3, 3};
            // With hole set the source centre is not drawn, so the destination centre stays
            // transparent.
            params.hole = hole;
            canvas.DrawImage(*image, params, {0, 0, 50, 40});
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(bitmap->Pixel(5 + x, 5 + y), pixel(x, y)) << x << "," << y;
                EXPECT_EQ(bitmap->Pixel(42 + x, 5 + y), pixel(6 + x, y));
                EXPECT_EQ(bitmap->Pixel(5 + x, 32 + y), pixel(x, 6 + y));
                EXPECT_EQ(bitmap->Pixel(42 + x, 32 + y), pixel(6 + x, 6 + y));
            }
        }
        EXPECT_EQ(bitmap->Pixel(25, 6), 0xFF0000FFu) << "top edge stretched";
        EXPECT_EQ(bitmap->Pixel(6, 20), 0xFF0000FFu) << "left edge stretched";
        EXPECT_EQ(bitmap->Pixel(25, 20), hole ? 0u : 0xFF00FF00u) << "centre, hole=" << hole;
        EXPECT_EQ(bitmap->Pixel(4, 4), 0u) << "nothing outside the destination";
        // Destination rectangles exclude their right and bottom edges, so (45, 35) lies just
        // outside.
        EXPECT_EQ(bitmap->Pixel(45, 35), 0u);
    }
}

TEST(Canvas, SourcePaintRectFadeAndTiling)
{
    auto image = ImageFromPixels(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    ASSERT_TRUE(image);
    auto bitmap = CBitmap::Create(10, 4);
    {
        CRenderCanvas canvas(*bitmap);
        ImageDrawParams tiled;
        tiled.dest = {0, 0, 10, 1};
        // Tiling the 2-pixel image along 10 pixels repeats it five times: even columns red, odd
        // columns blue.
        tiled.xtiled = true;
        canvas.DrawImage(*image, tiled, {0, 0, 10, 4});
        ImageDrawParams source;
        source.dest = {0, 1, 10, 2};
        source.source = {1, 0, 2, 1};                    // the blue pixel only
        // The paint rectangle limits drawing to x < 5, so the blue stretched across the row stops
        // at column 4.
        canvas.DrawImage(*image, source, {0, 0, 5, 4});  // only the left half may change
        ImageDrawParams faded;
        faded.dest = {0, 2, 10, 3};
        faded.source = {0, 0, 1, 1};
        // A fade of 128 scales the opaque red to alpha 0x80, which premultiplied is 0x80800000.
        faded.fade = 128;
        canvas.DrawImage(*image, faded, {0, 0, 10, 4});
    }
    for (int x = 0; x < 10; ++x) EXPECT_EQ(bitmap->Pixel(x, 0), x % 2 ? 0xFF0000FFu : 0xFFFF0000u) << x;
    EXPECT_EQ(bitmap->Pixel(4, 1), 0xFF0000FFu);
    EXPECT_EQ(bitmap->Pixel(5, 1), 0u) << "outside the paint rectangle";
    EXPECT_LE(ColorDistance(bitmap->Pixel(3, 2), 0x80800000u), 1) << "constant alpha";
}

TEST(Canvas, PatternsOfABitmapGoWithItOnEveryThread)
{
    auto image = ImageFromPixels(4, 4, [](int x, int y) { return (x + y) % 2 ? 0xFF00FF00u : 0xFF0000FFu; });
    ASSERT_TRUE(image);
    // The serial names the bitmap in the pattern caches; it is taken now because the image is
    // destroyed before the last check.
    const uint64_t serial = image->bitmap->Serial();
    // Cairo tells user data apart by the key's address, so the key needs static storage that
    // outlives the surface.
    static cairo_user_data_key_t key;
    bool pixelsFreed = false;
    // Cairo calls the destroy function when the surface is finalised, so pixelsFreed turns true
    // only once nothing holds the surface any more.
    ASSERT_EQ(cairo_surface_set_user_data(image->bitmap->Surface(), &key, &pixelsFreed,
                                          [](void* flag) { *static_cast<bool*>(flag) = true; }),
              CAIRO_STATUS_SUCCESS);
    auto draw = [&image] {
        auto target = CBitmap::Create(16, 16);
        CRenderCanvas canvas(*target);
        ImageDrawParams stretched;
        stretched.dest = {0, 0, 16, 16};
        // Corners make this a nine-patch draw, whose parts are what the pattern cache stores.
        stretched.corners = {1, 1, 1, 1};
        canvas.DrawImage(*image, stretched, {0, 0, 16, 16});
    };
    draw();
    // Entries made by this thread's draw; the painter thread's draw must add the same number again
    // in its own cache.
    const size_t own = PartPatternCache::EntriesFor(serial);
    ASSERT_GT(own, 0u);
    // Another painting thread keeps a cache of its own while it lives.
    std::mutex lock;
    std::condition_variable changed;
    bool drawn = false, released = false;
    std::thread painter([&] {
        draw();
        std::unique_lock guard(lock);
        drawn = true;
        changed.notify_all();
        // The painter, and with it its cache, stays alive until the main thread sets released.
        changed.wait(guard, [&] { return released; });
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return drawn; });
    }
    EXPECT_EQ(PartPatternCache::EntriesFor(serial), 2 * own);
    // Destroying the image must clear its entries from every thread's cache, including that of the
    // painter, which is still alive and blocked.
    image.reset();
    EXPECT_TRUE(pixelsFreed) << "cached patterns kept the pixels of a destroyed bitmap";
    EXPECT_EQ(PartPatternCache::EntriesFor(serial), 0u);
    {
        std::lock_guard guard(lock);
        released = true;
    }
    // The predicate wait also sees released if the painter checks it before this notify arrives.
    changed.notify_all();
    painter.join();
}

TEST(Canvas, RoundClipAndBorders)
{
    auto bitmap = CBitmap::Create(40, 40);
    {
        CRenderCanvas canvas(*bitmap);
        // Radii of 20 on a 40 × 40 rectangle make the clip a circle centred at (20, 20).
        canvas.PushRoundClip({0, 0, 40, 40}, 20, 20);
        canvas.FillRect({0, 0, 40, 40}, 0xFF00FF00);
        canvas.PopClip();
        // This corner lies outside the circle, so its pixel shows up only if PopClip really
        // removed the clip.
        canvas.FillRect({0, 39, 1, 40}, 0xFFFF0000);  // the clip is gone again
    }
    EXPECT_EQ(bitmap->Pixel(0, 0), 0u) << "corner outside the rounded clip";
    EXPECT_EQ(bitmap->Pixel(39, 0), 0u);
    EXPECT_EQ(bitmap->Pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(bitmap->Pixel(20, 0), 0xFF00FF00u) << "straight edge inside";
    EXPECT_EQ(bitmap->Pixel(0, 39), 0xFFFF0000u);

    auto border = CBitmap::Create(20, 20);
    {
        CRenderCanvas canvas(*border);
        // The widths are left, top, right, bottom: the left band covers x 0 and 1, the top y 0,
        // the right x 17 to 19 and the bottom y 16 to 19 of the 20 × 20 bitmap.
        canvas.DrawBorder({0, 0, 20, 20}, {2, 1, 3, 4}, 0xFF0000FF, kPenSolid);
    }
    EXPECT_EQ(border->Pixel(1, 10), 0xFF0000FFu) << "left band 2 wide";
    EXPECT_EQ(border->Pixel(2, 10), 0u);
    EXPECT_EQ(border->Pixel(10, 0), 0xFF0000FFu);
    EXPECT_EQ(border->Pixel(10, 1), 0u) << "top band 1 wide";
    EXPECT_EQ(border->Pixel(17, 10), 0xFF0000FFu);
    EXPECT_EQ(border->Pixel(16, 10), 0u) << "right band 3 wide";
    EXPECT_EQ(border->Pixel(10, 16), 0xFF0000FFu);
    EXPECT_EQ(border->Pixel(10, 15), 0u) << "bottom band 4 wide";

    auto round = CBitmap::Create(30, 30);
    {
        CRenderCanvas canvas(*round);
        // A 2-pixel pen with corner radii of 16 on a 30 × 30 square.
        canvas.DrawRoundBorder({0, 0, 30, 30}, 2, 16, 16, 0xFFFF0000, kPenSolid);
    }
    EXPECT_EQ(round->Pixel(0, 0), 0u) << "rounded corner left open";
    EXPECT_EQ(round->Pixel(0, 15), 0xFFFF0000u);
    EXPECT_EQ(round->Pixel(15, 29), 0xFFFF0000u);
    EXPECT_EQ(round->Pixel(15, 15), 0u) << "an outline, not a fill";
}

TEST(Text, MetricsComeFromTheFont)
{
    for (int size : {12, 14, 22}) {
        auto font = CFont::Create({L"微软雅黑", size});
        EXPECT_GE(font->Height(), size) << "the line holds the character height";
        EXPECT_LE(font->Height(), size * 2);
        // Height is exactly ascent plus descent, with no extra leading.
        EXPECT_EQ(font->Height(), font->Ascent() + font->Descent());
        // A width of 9999 keeps the single line from ever being constrained.
        const UISize line = CRenderCanvas::MeasureText(L"Setup 安装", 9999, *font, kDtSingleLine);
        EXPECT_NEAR(line.cy, font->Height(), 1) << "a single line is one line of the font";
        EXPECT_GT(line.cx, 0);
        const UISize two = CRenderCanvas::MeasureText(L"Setup 安装Setup 安装", 9999, *font, kDtSingleLine);
        EXPECT_NEAR(two.cx, 2 * line.cx, 2);
        // line.cx + 2 holds one copy of the text but not two, so word breaking must give exactly
        // two lines.
        const UISize wrapped = CRenderCanvas::MeasureText(L"Setup 安装Setup 安装", line.cx + 2, *font, kDtWordBreak);
        EXPECT_NEAR(wrapped.cy, 2 * line.cy, 2) << "word break into two lines";
    }
    auto bold = CFont::Create({L"微软雅黑", 14, true});
    auto plain = CFont::Create({L"微软雅黑", 14, false});
    // Sums the alpha of every pixel as a measure of how much ink the text leaves.
    auto inkOf = [](const CFont& font) {
        auto bitmap = CBitmap::Create(100, 30);
        {
            CRenderCanvas canvas(*bitmap);
            canvas.DrawText(L"WW安装", {0, 0, 100, 30}, font, 0xFF000000, kDtSingleLine);
        }
        long sum = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) sum += bitmap->Pixel(x, y) >> 24;
        return sum;
    };
    EXPECT_GT(inkOf(*bold), inkOf(*plain) * 11 / 10) << "bold strokes are heavier";
}

TEST(Text, ColourAlphaIsIgnoredAndAlignmentHolds)
{
    auto font = CFont::Create({L"", 20, true});
    auto bitmap = CBitmap::Create(200, 40);
    {
        CRenderCanvas canvas(*bitmap);
        // Full block characters cover their cells, so inner pixels end up fully opaque and can be
        // compared exactly; the colour's alpha of 0x80 must not lower them.
        canvas.DrawText(L"█████", {0, 0, 200, 40}, *font, 0x801675FE, kDtSingleLine | kDtRight | kDtBottom);
    }
    bool opaqueInk = false;
    int left = 200, bottom = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t p = bitmap->Pixel(x, y);
            // Only fully opaque pixels are compared; anti-aliased edges carry partial alpha and
            // premultiplied colour.
            if ((p >> 24) == 0xFF) {
                opaqueInk = true;
                EXPECT_EQ(p, 0xFF1675FEu) << x << "," << y;
            }
            if (p >> 24) {
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_TRUE(opaqueInk) << "drawn opaque although the colour's alpha is 0x80";
    // Right aligned in 200 columns, the ink must start past the middle; bottom aligned in 40 rows,
    // it must reach below row 30.
    EXPECT_GT(left, 100) << "right aligned";
    EXPECT_GT(bottom, 30) << "bottom aligned";
}

TEST(Text, LayoutsAreCachedAndBounded)
{
    auto font = CFont::Create({L"", 12});
    CTextLayoutCache& cache = CTextLayoutCache::ForThisThread();
    // The same font, text, width and flags give back the same layout pointer.
    TextLayout* first = cache.Get(*font, L"same text", 100, kDtSingleLine);
    EXPECT_EQ(cache.Get(*font, L"same text", 100, kDtSingleLine), first) << "reused between paints";
    // 2000 distinct texts; the size must stay within kMaxEntries however many are added.
    for (int i = 0; i < 2000; ++i) cache.Get(*font, L"text " + std::to_wstring(i), 100, kDtSingleLine);
    EXPECT_LE(cache.Size(), CTextLayoutCache::kMaxEntries);
}

}  // namespace
