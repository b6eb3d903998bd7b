/*
 * Keeps a row-packed copy of 32-bit pixels, width times height, taken from a PixelView with any
 * row stride. Assign replaces the whole buffer. AssignPart overwrites one rectangle when the
 * view's size matches and falls back to Assign otherwise. Resize keeps the overlapping top-left
 * pixels and fills the rest.
 */
#include "platform/windowing/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace platform::windowing {

void PixelBuffer::Assign(const PixelView& view) {
    if (!view.pixels || view.width <= 0 || view.height <= 0) {
        Clear();
        return;
    }
    width = view.width;
    height = view.height;
    pixels.resize(static_cast<size_t>(width) * height);
    const auto* src = reinterpret_cast<const uint8_t*>(view.pixels);
    // Stride is in bytes; zero or negative means tightly packed rows, so 100 pixels give 400
    // bytes.
    const size_t stride = view.stride > 0 ? static_cast<size_t>(view.stride) : width * sizeof(uint32_t);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width], src + y * stride, width * sizeof(uint32_t));
}

void PixelBuffer::AssignPart(const PixelView& view, const WinRect& part) {
    // A view of a different size replaces the whole buffer, so a partial present after a resize
    // still takes the new size.
    if (!view.pixels || view.width != width || view.height != height) {
        Assign(view);
        return;
    }
    // The rectangle is clamped to the buffer; a rectangle entirely outside copies nothing.
    const int left = std::clamp(part.left, 0, width), right = std::clamp(part.right, 0, width);
    const int top = std::clamp(part.top, 0, height), bottom = std::clamp(part.bottom, 0, height);
    if (left >= right || top >= bottom) return;
    const auto* src = reinterpret_cast<const uint8_t*>(view.pixels);
    const size_t stride = view.stride > 0 ? static_cast<size_t>(view.stride) : width * sizeof(uint32_t);
    for (int y = top; y < bottom; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width + left], src + y * stride + left * sizeof(uint32_t),
                    static_cast<size_t>(right - left) * sizeof(uint32_t));
}

void PixelBuffer::Resize(int newWidth, int newHeight, uint32_t fill) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) return;
    // A 4x3 buffer resized to 2x5 keeps the first two columns of its three rows, and rows 3 and 4
    // get the fill value.
    std::vector<uint32_t> next(static_cast<size_t>(newWidth) * newHeight, fill);
    const int w = std::min(width, newWidth);
    const int h = std::min(height, newHeight);
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(y) * width], w, &next[static_cast<size_t>(y) * newWidth]);
    pixels = std::move(next);
    width = newWidth;
    height = newHeight;
}

}  // namespace platform::windowing
