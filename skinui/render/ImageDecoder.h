#pragma once
// Turns encoded image bytes (PNG and the other formats the decoder knows)
// into a cache entry. Pure functions; any thread.
#include "skinui/render/ImageInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace SkinUI {

// Null when the data cannot be decoded or its size passes CBitmap's bounds
// (checked from the header before any pixel memory is allocated).
// Translucent pixels are premultiplied; afterwards a pixel whose final value
// equals `mask` exactly becomes 0. Either marks the image as having alpha.
[[nodiscard]] std::unique_ptr<TImageInfo> DecodeImage(std::span<const uint8_t> bytes, UIColor mask);

// The 1x1 image of a "color" description, the colour as ParseColorText
// reads it (null when the text is not a colour).
[[nodiscard]] std::unique_ptr<TImageInfo> MakeColorImage(std::wstring_view colorText);

// Premultiplies one 0xAARRGGBB colour.
uint32_t Premultiply(uint32_t argb);

}  // namespace SkinUI
