#pragma once
// The pixels of a soft drop shadow around a window's outline, as a pure
// function of the shadow settings and the window's shape (one span of
// covered columns per row). No window, no state; any thread.
//
// Alpha profile: with L = max(size, sharpness), H = max(0, size - sharpness)
// and d the distance of a pixel from the nearest pixel of the shape,
//   d <  H      -> darkness
//   H <= d <= L -> (1 - (d - H) / (sharpness + 1)) * darkness, truncated
//   d >  L      -> 0
// which is what stamping a square kernel of radius L along the outline and
// filling the inside with full darkness gives. The image is the window's
// size grown by `size` on every side; it belongs on the screen at the
// window's top-left corner plus `origin` (-size plus the position offset).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace SkinUI {

struct ShadowSettings {
    int size = 0;        // -20..20: how far the shadow reaches past the window
    int sharpness = 5;   // 0..20: width of the fading band
    int darkness = 150;  // 0..255: alpha of the full shadow
    int offsetX = 0;     // -20..20 each: shift of the whole shadow
    int offsetY = 0;
    // Red in the lowest byte, then green, then blue; the highest byte is ignored.
    uint32_t color = 0;
};

struct ShadowPixels {
    int width = 0;
    int height = 0;
    int originX = 0;  // screen position relative to the window's top-left corner
    int originY = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, top-down rows
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Row spans [left, right) of a window of `width` x `height`, one per row; a
// row outside the shape has left >= right. Spans that do not cover a row
// (fewer entries than `height`) count as empty rows.
using OutlineSpans = std::vector<std::pair<int, int>>;

// Every row fully covered: the shape of a window without a region.
OutlineSpans RectangleSpans(int width, int height);

// Alpha of a pixel at distance `d` from the shape (the profile above).
int ShadowAlphaAt(const ShadowSettings& settings, double d);

// Empty when the grown size is not positive.
ShadowPixels BuildShadowPixels(const ShadowSettings& settings, int width, int height, const OutlineSpans& spans);

// Makes the pixels that the window itself covers transparent: for a shadow
// that cannot be kept under its window, this is how it still looks as if it
// were underneath an opaque window.
void ClearUnderWindow(ShadowPixels& shadow, int width, int height, const OutlineSpans& spans);

}  // namespace SkinUI
