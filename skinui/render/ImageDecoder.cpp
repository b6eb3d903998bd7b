/*
 * Decodes encoded bytes with stb_image into premultiplied CBitmap pixels held in a TImageInfo, and
 * builds 1x1 colour images from colour text. DecodeImage first reads only the header to check the
 * size bounds, allocates the bitmap, decodes to RGBA, then repacks, premultiplies and applies the
 * mask pixel by pixel.
 */
#include "skinui/render/ImageDecoder.h"

#include "skinui/render/ColorText.h"

#include <stb_image.h>

#include <climits>
#include <optional>

namespace SkinUI {

uint32_t Premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // Rounds to nearest: a = 128 scales 255 to (32640 + 127) / 255 = 128.
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

std::unique_ptr<TImageInfo> DecodeImage(std::span<const uint8_t> bytes, UIColor mask)
{
    // stb takes an int length, hence the INT_MAX bound.
    if (bytes.empty() || bytes.size() > size_t{INT_MAX}) return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return nullptr;
    if (width <= 0 || height <= 0 || width > CBitmap::kMaxSide || height > CBitmap::kMaxSide ||
        int64_t{width} * height > CBitmap::kMaxPixels)
        return nullptr;
    auto bitmap = CBitmap::Create(width, height);
    if (!bitmap) return nullptr;
    // Four channels are requested, so each pixel comes as R, G, B, A bytes whatever the file
    // holds.
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!rgba) return nullptr;
    // The full decode must agree with the header size the bitmap was made for.
    if (width != bitmap->Width() || height != bitmap->Height()) {
        stbi_image_free(rgba);
        return nullptr;
    }

    auto info = std::make_unique<TImageInfo>();
    const stbi_uc* src = rgba;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = bitmap->Row(y);
        for (int x = 0; x < width; ++x, src += 4) {
            uint32_t argb = (uint32_t{src[3]} << 24) | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | src[2];
            if (src[3] != 255) {
                argb = Premultiply(argb);
                info->alpha = true;
            }
            // The mask is compared with the premultiplied value.
            if (argb == mask) {
                argb = 0;
                info->alpha = true;
            }
            row[x] = argb;
        }
    }
    stbi_image_free(rgba);
    bitmap->MarkDirty();
    info->width = width;
    info->height = height;
    info->mask = mask;
    info->bitmap = std::move(bitmap);
    return info;
}

std::unique_ptr<TImageInfo> MakeColorImage(std::wstring_view colorText)
{
    const std::optional<UIColor> color = ParseColorText(colorText);
    if (!color) return nullptr;
    const uint32_t value = *color;
    auto info = std::make_unique<TImageInfo>();
    info->bitmap = CBitmap::Create(1, 1);
    if (!info->bitmap) return nullptr;
    // Stored premultiplied: "FF0000" has alpha 0, so its pixel becomes 0 and alpha is flagged.
    const uint32_t pixel = Premultiply(value);
    info->bitmap->SetPixel(0, 0, pixel);
    info->bitmap->MarkDirty();
    info->width = info->height = 1;
    info->alpha = (value >> 24) != 255;
    info->resType = L"color";
    return info;
}

}  // namespace SkinUI
