#pragma once
// Drawing surfaces onto the headless screen picture: an opaque surface
// replaces what is below it inside its shape; a layered one is blended with
// the premultiplied "over" operator, scaled by its constant alpha.
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::headless {

// One premultiplied pixel over another, the source first scaled by alpha.
uint32_t BlendOver(uint32_t source, uint32_t destination, uint8_t alpha);

// `pixels` (width x height, tightly packed) drawn with its top-left corner at
// `at`, only inside the row spans (nullptr: the whole rectangle); the
// source alpha is ignored. Pixels beyond the source image get `fill`.
void DrawOpaque(Image& screen, WinPoint at, int width, int height, const std::vector<uint32_t>& pixels, int pixelsWidth,
                int pixelsHeight, const std::vector<std::pair<int, int>>* spans, uint32_t fill);

void DrawLayered(Image& screen, WinPoint at, const std::vector<uint32_t>& pixels, int width, int height, uint8_t alpha);

}  // namespace platform::headless
