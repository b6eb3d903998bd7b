#pragma once
// Colour adjustment by hue, saturation and lightness, as skins use it to
// recolour a whole window at once: controls with "colorhsl" and images
// described with hsl='true' follow the process-wide setting.
//
// The adjustment functions are pure (any thread). The process-wide setting
// is written and read under its own lock; its generation number changes on
// every write, so caches of adjusted images know when to rebuild.
#include "skinui/render/Geometry.h"
#include "skinui/render/ImageInfo.h"

#include <cstdint>
#include <memory>

namespace SkinUI {

// Hue is a shift in degrees (0-359); saturation and lightness are scales in
// percent (0-200), 100 leaving the channel as it is: below 100 they move
// the value toward 0, above 100 toward full (200 = fully saturated / white).
struct HslShift {
    int hue = 0;
    int saturation = 100;
    int lightness = 100;
    bool IsIdentity() const { return hue == 0 && saturation == 100 && lightness == 100; }
    friend bool operator==(const HslShift&, const HslShift&) = default;
};

// Out-of-range values are clamped into the ranges above.
HslShift ClampHslShift(int hue, int saturation, int lightness);

// A straight (not premultiplied) 0xAARRGGBB colour; alpha is kept.
UIColor AdjustColorHsl(UIColor color, const HslShift& shift);
// A premultiplied pixel; alpha is kept and the result is premultiplied.
uint32_t AdjustPixelHsl(uint32_t pixel, const HslShift& shift);
// A new image with every pixel adjusted (null when memory runs out).
[[nodiscard]] std::unique_ptr<TImageInfo> AdjustImageHsl(const TImageInfo& image, const HslShift& shift);

// ---- the process-wide setting ----------------------------------------------
struct HslSetting {
    bool enabled = false;
    HslShift shift;
    uint64_t generation = 0;  // changes with every SetProcessHsl
};
void SetProcessHsl(bool enabled, const HslShift& shift);
HslSetting GetProcessHsl();
// The colour as it is painted: adjusted when the setting is on.
UIColor ApplyProcessHsl(UIColor color);

}  // namespace SkinUI
