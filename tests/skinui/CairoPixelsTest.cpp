// cairo and pixman as this target's build links them: the operations the
// render layer is made of (rounded fills, gradients, blending) give the
// expected pixels. Run under Wine too, where the libraries are cross-built.
#include <cairo.h>

#include <gtest/gtest.h>

#include <numbers>
#include <cstdint>
#include <memory>

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The surface is owned by a unique_ptr that calls cairo_surface_destroy. cairo reports a failed
// creation through the surface's status, which the first test checks.
Surface NewSurface(int width, int height)
{
    return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy};
}

// Premultiplied 0xAARRGGBB.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    // Flushing makes any pending drawing reach the memory before it is read.
    cairo_surface_flush(surface);
    // Rows are located through the stride, which may exceed width * 4.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// A shift of 24 reads alpha, 16 red, 8 green and 0 blue.
int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Four quarter arcs run clockwise from the top-right corner. cairo_arc joins each arc to the end
// of the previous one with a line, which draws the straight edges. new_sub_path stops a line from
// being drawn from any earlier current point.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

TEST(CairoPixels, RoundedFillCoversInsideLeavesCornersAndAntialiasesTheArc)
{
    Surface surface = NewSurface(64, 48);
    ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // (8,8)-(56,40), corner radius 10: the top-left arc's centre is (18,18).
    RoundedRectangle(cr.get(), 8, 8, 48, 32, 10);
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_fill(cr.get());
    ASSERT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);

    struct Case {
        int x, y;
        uint32_t expected;
        const char* what;
    };
    // For the corner cases, take pixel (9,9): even its nearest corner, (10,10), lies about 11.3
    // from the arc centre, which is beyond radius 10, so it is empty. The farthest corner of pixel
    // (11,11) lies about 9.9 away, so that pixel is fully covered.
    for (const Case& c : {
             Case{32, 24, 0xFFFF0000u, "centre"},
             Case{18, 8, 0xFFFF0000u, "top edge where the arc ends"},
             Case{8, 24, 0xFFFF0000u, "left edge"},
             Case{55, 39, 0x00000000u, "bottom-right corner, outside its arc"},
             Case{9, 9, 0x00000000u, "top-left corner, outside its arc"},
             Case{11, 11, 0xFFFF0000u, "inside the arc"},
             Case{4, 24, 0x00000000u, "left of the shape"},
             Case{32, 40, 0x00000000u, "below the shape"},
         })
        EXPECT_EQ(PixelAt(surface.get(), c.x, c.y), c.expected) << c.what << " (" << c.x << "," << c.y << ")";
    // The arc crosses pixel (10,10): partly covered, and premultiplied.
    const uint32_t edge = PixelAt(surface.get(), 10, 10);
    // Pixel (10,10) has its (11,11) corner inside the arc and its (10,10) corner outside, so its
    // alpha is strictly between 0 and 255.
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, 255u);
    EXPECT_EQ(Channel(edge, 16), Channel(edge, 24)) << "premultiplied red equals alpha";
    // Green and blue stay zero for a pure red source.
    EXPECT_EQ(edge & 0xFFFFu, 0u);
}

// cairo samples each pixel at its centre, x + 0.5. For x = 128 the grey is 255 * 128.5 / 256 ≈
// 128, so it tracks x within 2.
TEST(CairoPixels, LinearGradientRisesEvenlyAcrossTheRow)
{
    Surface surface = NewSurface(256, 2);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 256, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 1, 1, 1);
    cairo_set_source(cr.get(), gradient);
    cairo_paint(cr.get());
    // cairo_set_source keeps its own reference to the pattern, so it can be released here.
    cairo_pattern_destroy(gradient);
    ASSERT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);

    int previous = -1;
    for (int x = 0; x < 256; ++x) {
        const uint32_t pixel = PixelAt(surface.get(), x, 1);
        ASSERT_EQ(pixel >> 24, 0xFFu) << x;
        const int grey = Channel(pixel, 16);
        EXPECT_EQ(Channel(pixel, 8), grey) << x;
        EXPECT_EQ(Channel(pixel, 0), grey) << x;
        EXPECT_NEAR(grey, x, 2) << "the pixel centre's position along the gradient";
        // Besides being close to x, the grey value must never fall from one column to the next.
        EXPECT_GE(grey, previous) << x;
        previous = grey;
    }
}

// Opaque red under 0.5 blue with OVER gives red ≈ 255 * 0.5 and blue ≈ 255 * 0.5, about 128 each,
// with alpha staying 255.
TEST(CairoPixels, TranslucentFillBlendsOverWhatIsThere)
{
    Surface surface = NewSurface(8, 8);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_paint(cr.get());
    // Half-transparent blue over the left half only.
    cairo_rectangle(cr.get(), 0, 0, 4, 8);
    cairo_set_source_rgba(cr.get(), 0, 0, 1, 0.5);
    cairo_fill(cr.get());
    // Over transparent pixels the same source stays translucent.
    Surface clear = NewSurface(8, 8);
    Context cr2(cairo_create(clear.get()), cairo_destroy);
    cairo_set_source_rgba(cr2.get(), 0, 0, 1, 0.5);
    // The same source is painted over the whole transparent surface for comparison.
    cairo_paint(cr2.get());

    const uint32_t blended = PixelAt(surface.get(), 1, 3);
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_NEAR(Channel(blended, 16), 128, 1);
    EXPECT_EQ(Channel(blended, 8), 0);
    EXPECT_NEAR(Channel(blended, 0), 128, 1);
    EXPECT_EQ(PixelAt(surface.get(), 6, 3), 0xFFFF0000u) << "outside the rectangle";
    const uint32_t alone = PixelAt(clear.get(), 5, 5);
    EXPECT_NEAR(int(alone >> 24), 128, 1);
    EXPECT_EQ(Channel(alone, 0), int(alone >> 24)) << "premultiplied";
    // Red and green must both stay zero over the transparent surface.
    EXPECT_EQ(alone & 0x00FFFF00u, 0u);
}

}  // namespace
