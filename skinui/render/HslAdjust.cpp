/*
 * Recolours by hue, saturation and lightness. AdjustColorHsl converts RGB to HSL, rotates the hue,
 * scales saturation and lightness by percent, and converts back, keeping alpha. AdjustPixelHsl
 * wraps it for premultiplied pixels, unpremultiplying first and premultiplying the result, and
 * AdjustImageHsl applies that to every pixel of a new bitmap. The process-wide setting lives in
 * one function-local static guarded by a mutex: each write clamps the shift and bumps the
 * generation, and readers take a copy under the lock.
 */
#include "skinui/render/HslAdjust.h"

#include "skinui/render/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace SkinUI {
namespace {

struct Hsl {
    double h;  // degrees, [0, 360)
    double s;  // [0, 1]
    double l;  // [0, 1]
};

// Example: (1, 0.5, 0) has max 1, min 0, l = 0.5, d = 1, s = 1 and h = 60 * 0.5 = 30 degrees. A
// grey (d = 0) gets no hue or saturation.
Hsl ToHsl(double r, double g, double b)
{
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    const double l = (maxC + minC) / 2;
    const double d = maxC - minC;
    if (d <= 0) return {0, 0, l};
    const double s = d / (1 - std::fabs(2 * l - 1));
    double h;
    if (maxC == r) h = 60 * std::fmod((g - b) / d, 6.0);
    else if (maxC == g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
    // fmod keeps the sign of (g - b), so a red-dominant colour with b > g gets a negative hue,
    // which is wrapped here.
    if (h < 0) h += 360;
    return {h, std::min(s, 1.0), l};
}

void FromHsl(const Hsl& hsl, double& r, double& g, double& b)
{
    const double c = (1 - std::fabs(2 * hsl.l - 1)) * hsl.s;
    const double hp = hsl.h / 60;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    const double m = hsl.l - c / 2;
    double r1 = 0, g1 = 0, b1 = 0;
    // hp lies in [0, 6) for hues below 360, so its integer part picks one of six 60-degree
    // sectors.
    switch (static_cast<int>(hp) % 6) {
    case 0: r1 = c, g1 = x; break;
    case 1: r1 = x, g1 = c; break;
    case 2: g1 = c, b1 = x; break;
    case 3: g1 = x, b1 = c; break;
    case 4: r1 = x, b1 = c; break;
    default: r1 = c, b1 = x; break;
    }
    r = r1 + m;
    g = g1 + m;
    b = b1 + m;
}

// Percent scale: 100 keeps the value, 0 gives 0, 200 gives 1.
double Scale(double value, int percent)
{
    // Example: value 0.4 at 50 percent gives 0.2; at 150 percent it gives 0.4 + 0.6 * 0.5 = 0.7.
    if (percent <= 100) return value * percent / 100.0;
    return value + (1 - value) * (percent - 100) / 100.0;
}

uint32_t ToByte(double v) { return static_cast<uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L)); }

struct ProcessHsl {
    std::mutex lock;
    HslSetting setting;
};
ProcessHsl& Process()
{
    static ProcessHsl instance;
    return instance;
}

}  // namespace

HslShift ClampHslShift(int hue, int saturation, int lightness)
{
    return {std::clamp(hue, 0, 359), std::clamp(saturation, 0, 200), std::clamp(lightness, 0, 200)};
}

UIColor AdjustColorHsl(UIColor color, const HslShift& shift)
{
    if (shift.IsIdentity()) return color;
    Hsl hsl = ToHsl(((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    // Wraps at 360: a hue of 300 shifted by 90 becomes 30.
    hsl.h = std::fmod(hsl.h + shift.hue, 360.0);
    hsl.s = Scale(hsl.s, shift.saturation);
    hsl.l = Scale(hsl.l, shift.lightness);
    double r, g, b;
    FromHsl(hsl, r, g, b);
    return (color & 0xFF000000u) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

uint32_t AdjustPixelHsl(uint32_t pixel, const HslShift& shift)
{
    const uint32_t a = pixel >> 24;
    // A zero-alpha pixel has no colour to recover and is returned as it is, which also keeps a = 0
    // out of the division below.
    if (a == 0 || shift.IsIdentity()) return pixel;
    uint32_t straight = pixel;
    if (a != 255) {
        // Unpremultiplies with rounding: a = 128 and channel 128 give (32640 + 64) / 128 = 255.
        // The min keeps rounding from passing 255.
        auto unscale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        straight = (a << 24) | (unscale((pixel >> 16) & 0xFF) << 16) | (unscale((pixel >> 8) & 0xFF) << 8) |
                   unscale(pixel & 0xFF);
    }
    return Premultiply(AdjustColorHsl(straight, shift));
}

std::unique_ptr<TImageInfo> AdjustImageHsl(const TImageInfo& image, const HslShift& shift)
{
    if (!image.bitmap) return nullptr;
    auto adjusted = std::make_unique<TImageInfo>();
    // The copy takes the bitmap's own size; the image's width, height, alpha, resType and mask are
    // copied over afterwards.
    adjusted->bitmap = CBitmap::Create(image.bitmap->Width(), image.bitmap->Height());
    if (!adjusted->bitmap) return nullptr;
    for (int y = 0; y < image.bitmap->Height(); ++y) {
        const uint32_t* src = image.bitmap->Row(y);
        uint32_t* dst = adjusted->bitmap->Row(y);
        for (int x = 0; x < image.bitmap->Width(); ++x) dst[x] = AdjustPixelHsl(src[x], shift);
    }
    // The pixels were written directly, so the surface is marked dirty before cairo draws it.
    adjusted->bitmap->MarkDirty();
    adjusted->width = image.width;
    adjusted->height = image.height;
    adjusted->alpha = image.alpha;
    adjusted->resType = image.resType;
    adjusted->mask = image.mask;
    return adjusted;
}

void SetProcessHsl(bool enabled, const HslShift& shift)
{
    ProcessHsl& p = Process();
    std::lock_guard guard(p.lock);
    p.setting.enabled = enabled;
    p.setting.shift = ClampHslShift(shift.hue, shift.saturation, shift.lightness);
    // The generation changes even when the same values are written again, so caches rebuild on
    // every write.
    ++p.setting.generation;
}

HslSetting GetProcessHsl()
{
    ProcessHsl& p = Process();
    std::lock_guard guard(p.lock);
    return p.setting;
}

UIColor ApplyProcessHsl(UIColor color)
{
    // Takes a snapshot under the lock, then adjusts outside it.
    const HslSetting setting = GetProcessHsl();
    return setting.enabled ? AdjustColorHsl(color, setting.shift) : color;
}

}  // namespace SkinUI
