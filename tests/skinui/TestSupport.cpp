/*
 * Draws PNG fixtures from straight-alpha colours and compares read-back pixels. WritePng
 * premultiplies each colour into a CBitmap, Unpremultiply undoes that, and ColorDistance gives the
 * largest channel gap.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace SkinUITest {

void WritePng(const std::filesystem::path& path, int width, int height, const std::function<uint32_t(int, int)>& fn)
{
    // Bitmaps store premultiplied pixels and write straight alpha to PNG.
    auto bitmap = SkinUI::CBitmap::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = fn(x, y), a = c >> 24;
            // Rounds to nearest: alpha 0x80 and channel 255 give (255*128+127)/255 = 128.
            auto scale = [a](uint32_t v) { return (v * a + 127) / 255; };
            bitmap->SetPixel(
                x, y, (a << 24) | (scale((c >> 16) & 0xFF) << 16) | (scale((c >> 8) & 0xFF) << 8) | scale(c & 0xFF));
        }
    }
    bitmap->MarkDirty();
    std::filesystem::create_directories(path.parent_path());
    (void)bitmap->WritePng(path.wstring());
}

uint32_t Unpremultiply(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 0) return 0;
    // Alpha 128 and channel 128 give (32640+64)/128 = 255; min caps channels larger than their
    // alpha.
    auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (un((pixel >> 16) & 0xFF) << 16) | (un((pixel >> 8) & 0xFF) << 8) | un(pixel & 0xFF);
}

int ColorDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // Shifts 0, 8, 16 and 24 include the alpha byte.
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

}  // namespace SkinUITest
