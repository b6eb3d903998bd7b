#pragma once
// An owned block of 32-bit premultiplied ARGB pixels, tightly packed.
#include "platform/Window.h"

#include <cstdint>
#include <vector>

namespace platform::windowing {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    PixelView View() const {
        return PixelView{pixels.data(), width, height, width * static_cast<int>(sizeof(uint32_t))};
    }
    // Copies a view (any stride) into this buffer.
    void Assign(const PixelView& view);
    // Copies only `part` of a view of this buffer's size (what changed since
    // the last copy); a view of another size is copied whole.
    void AssignPart(const PixelView& view, const WinRect& part);
    // Resizes, keeping the overlapping top-left part; new pixels get `fill`.
    void Resize(int newWidth, int newHeight, uint32_t fill);
    void Clear() {
        width = height = 0;
        pixels.clear();
        pixels.shrink_to_fit();
    }
};

}  // namespace platform::windowing
