/*
 * Composites surface pixels onto an Image of the screen. DrawOpaque copies a surface's pixels
 * inside optional per-row spans and forces full alpha. DrawLayered blends each pixel over what is
 * already there with BlendOver. Both skip rows and columns outside the screen, so a surface partly
 * off screen draws only its visible part. Pixels are 32-bit with alpha in the top byte.
 */
#include "platform/headless/ScreenCompositor.h"

#include <algorithm>

namespace platform::headless {
namespace {

// Multiplies an 8-bit channel by an 8-bit factor and divides by 255 with rounding; for example 200
// * 128 = 25600, plus 127 is 25727, and divided by 255 gives 100.
uint32_t Scale(uint32_t value, uint32_t factor) { return (value * factor + 127) / 255; }

}  // namespace

uint32_t BlendOver(uint32_t source, uint32_t destination, uint8_t alpha) {
    uint32_t out = 0;
    // The source alpha, already scaled by the constant alpha, decides how much of the destination
    // is kept.
    const uint32_t sourceAlpha = Scale(source >> 24, alpha);
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = Scale((source >> shift) & 0xFF, alpha);
        const uint32_t d = (destination >> shift) & 0xFF;
        // Applies to all four channels, alpha included: the scaled source plus the destination
        // weighted by 255 - sourceAlpha, clamped at 255. With alpha 255 and an opaque source, the
        // destination weight is 0 and the source replaces it.
        out |= std::min<uint32_t>(255, s + Scale(d, 255 - sourceAlpha)) << shift;
    }
    return out;
}

void DrawOpaque(Image& screen, WinPoint at, int width, int height, const std::vector<uint32_t>& pixels, int pixelsWidth,
                int pixelsHeight, const std::vector<std::pair<int, int>>* spans, uint32_t fill) {
    for (int y = 0; y < height; ++y) {
        const int sy = at.y + y;
        if (sy < 0 || sy >= screen.height) continue;
        int from = 0, to = width;
        if (spans) {
            // spans is indexed by row, so it needs at least `height` entries. Each pair is a
            // half-open column range [first, second).
            from = (*spans)[static_cast<size_t>(y)].first;
            to = (*spans)[static_cast<size_t>(y)].second;
        }
        // Clips columns so that at.x + x stays within [0, screen.width).
        from = std::max(from, -at.x);
        to = std::min(to, screen.width - at.x);
        for (int x = from; x < to; ++x) {
            // A surface larger than its pixel buffer gets `fill` in the uncovered area.
            const bool inside = x < pixelsWidth && y < pixelsHeight;
            const uint32_t p = inside ? pixels[static_cast<size_t>(y) * pixelsWidth + x] : fill;
            screen.pixels[static_cast<size_t>(sy) * screen.width + at.x + x] = p | 0xFF000000u;
        }
    }
}

void DrawLayered(Image& screen, WinPoint at, const std::vector<uint32_t>& pixels, int width, int height,
                 uint8_t alpha) {
    for (int y = 0; y < height; ++y) {
        const int sy = at.y + y;
        if (sy < 0 || sy >= screen.height) continue;
        // The layered image's own width and height bound the drawn area, with no spans or fill.
        const int from = std::max(0, -at.x);
        const int to = std::min(width, screen.width - at.x);
        for (int x = from; x < to; ++x) {
            uint32_t& d = screen.pixels[static_cast<size_t>(sy) * screen.width + at.x + x];
            d = BlendOver(pixels[static_cast<size_t>(y) * width + x], d, alpha);
        }
    }
}

}  // namespace platform::headless
