/*
 * Builds a drop-shadow image by filling the window's spans at full darkness and stamping a
 * precomputed radial kernel on every edge pixel. Each pixel keeps the largest alpha it receives,
 * and the alpha image is then turned into premultiplied colour. ShadowAlphaAt supplies the kernel
 * values. ClearUnderWindow separately zeroes the pixels the window itself covers.
 */
#include "skinui/window/ShadowKernel.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// L and H of the profile; a negative size gives H = 0 and L = sharpness, or 0 when sharpness is
// negative too.
int KernelRadius(const ShadowSettings& s) { return std::max(std::max(s.size, s.sharpness), 0); }
int SolidRadius(const ShadowSettings& s) { return std::max(0, s.size - s.sharpness); }

// The input has red in the lowest byte, and the output is 0xAARRGGBB with each channel scaled by
// alpha. For example, colour 0x76 at alpha 128 gives red 118*128/255 = 59 (0x3B), so the result is
// 0x803B0000.
uint32_t ShadowColor(uint32_t color, int alpha)
{
    const uint32_t a = static_cast<uint32_t>(alpha);
    const uint32_t r = (color & 0xFF) * a / 255;
    const uint32_t g = ((color >> 8) & 0xFF) * a / 255;
    const uint32_t b = ((color >> 16) & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

OutlineSpans RectangleSpans(int width, int height)
{
    // A negative height gives no rows, and a negative width gives empty {0, 0} spans.
    return OutlineSpans(static_cast<size_t>(std::max(height, 0)), {0, std::max(width, 0)});
}

int ShadowAlphaAt(const ShadowSettings& settings, double d)
{
    const int darkness = std::clamp(settings.darkness, 0, 255);
    const int solid = SolidRadius(settings);
    // Example with size 10, sharpness 5 and darkness 150: H = 5, L = 10 and band = 6. Then d = 5
    // gives 150, d = 8 gives 3*150/6 = 75, d = 10 gives 25, and d = 10.5 returns 0 at the L test.
    if (d < solid) return darkness;
    if (d > KernelRadius(settings)) return 0;
    // (1 - (d - H) / (sharpness + 1)) * darkness, ordered so that whole
    // distances give exact quotients before truncation.
    const double band = settings.sharpness + 1.0;
    const double value = (band - (d - solid)) * darkness / band;
    return std::clamp(static_cast<int>(value), 0, darkness);
}

ShadowPixels BuildShadowPixels(const ShadowSettings& settings, int width, int height, const OutlineSpans& spans)
{
    ShadowPixels out;
    const int grow = settings.size;
    out.originX = settings.offsetX - grow;
    out.originY = settings.offsetY - grow;
    // A negative size shrinks the image rather than growing it. When the shrunk size is not
    // positive the result stays empty, though its origin is already set.
    if (width <= 0 || height <= 0 || width + 2 * grow <= 0 || height + 2 * grow <= 0) return out;
    out.width = width + 2 * grow;
    out.height = height + 2 * grow;

    // The kernel once: alpha by offset from an outline pixel.
    const int radius = KernelRadius(settings);
    // Radius 10 gives a 21x21 kernel of 441 alphas, indexed by offset plus radius.
    const int side = 2 * radius + 1;
    std::vector<uint8_t> kernel(static_cast<size_t>(side) * side);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            kernel[static_cast<size_t>(dy + radius) * side + dx + radius] =
                static_cast<uint8_t>(ShadowAlphaAt(settings, std::sqrt(double(dx * dx + dy * dy))));

    std::vector<uint8_t> alpha(static_cast<size_t>(out.width) * out.height, 0);
    // Keeping the maximum rather than adding means overlapping stamps from neighbouring outline
    // pixels never darken beyond the profile. Pixels outside the image are dropped, which matters
    // when grow is negative.
    auto raise = [&](int x, int y, uint8_t value) {
        if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
        uint8_t& a = alpha[static_cast<size_t>(y) * out.width + x];
        a = std::max(a, value);
    };
    auto stamp = [&](int cx, int cy) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const uint8_t* row = &kernel[static_cast<size_t>(dy + radius) * side];
            for (int dx = -radius; dx <= radius; ++dx)
                if (row[dx + radius]) raise(cx + dx, cy + dy, row[dx + radius]);
        }
    };
    auto spanOf = [&](int y) -> std::pair<int, int> {
        // Rows outside the window or past the end of `spans` read as empty, and span ends are
        // clamped to the window's width.
        if (y < 0 || y >= height || static_cast<size_t>(y) >= spans.size()) return {0, 0};
        return {std::clamp(spans[y].first, 0, width), std::clamp(spans[y].second, 0, width)};
    };
    auto inside = [](std::pair<int, int> span, int x) { return x >= span.first && x < span.second; };

    // The inside at full darkness; the kernel stamped on every outline pixel
    // (a shape pixel with a 4-neighbour outside the shape): the nearest shape
    // pixel of any pixel outside is always such a pixel.
    const uint8_t full = static_cast<uint8_t>(std::clamp(settings.darkness, 0, 255));
    for (int y = 0; y < height; ++y) {
        const auto span = spanOf(y);
        if (span.first >= span.second) continue;
        const auto above = spanOf(y - 1), below = spanOf(y + 1);
        for (int x = span.first; x < span.second; ++x) {
            raise(x + grow, y + grow, full);
            // A pixel is treated as interior only if it is neither end of its span and is covered
            // in the rows above and below. Every other shape pixel gets the kernel stamped on it.
            const bool interior = x > span.first && x + 1 < span.second && inside(above, x) && inside(below, x);
            if (!interior) stamp(x + grow, y + grow);
        }
    }

    out.pixels.resize(alpha.size());
    // Zero alpha is written as 0 directly instead of going through ShadowColor.
    for (size_t i = 0; i < alpha.size(); ++i) out.pixels[i] = alpha[i] ? ShadowColor(settings.color, alpha[i]) : 0;
    return out;
}

void ClearUnderWindow(ShadowPixels& shadow, int width, int height, const OutlineSpans& spans)
{
    if (shadow.IsEmpty()) return;
    // The window's top-left corner inside the shadow image.
    const int left = -shadow.originX, top = -shadow.originY;
    const int rows = std::min<int>(height, static_cast<int>(spans.size()));
    for (int y = 0; y < rows; ++y) {
        const int iy = y + top;
        if (iy < 0 || iy >= shadow.height) continue;
        // Spans are clamped to the window first and then to the image, so a shifted window clears
        // only the part of it that lies inside the shadow.
        const int from = std::max(std::clamp(spans[y].first, 0, width) + left, 0);
        const int to = std::min(std::clamp(spans[y].second, 0, width) + left, shadow.width);
        for (int ix = from; ix < to; ++ix) shadow.pixels[static_cast<size_t>(iy) * shadow.width + ix] = 0;
    }
}

}  // namespace SkinUI
