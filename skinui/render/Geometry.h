#pragma once
// Value types shared by every layer of the framework: rectangles with
// exclusive right/bottom edges, sizes, points and 0xAARRGGBB colours
// (0 = "not set", alpha 0xFF = opaque).
#include <algorithm>
#include <cstdint>

namespace SkinUI {

using UIColor = uint32_t;

struct UIPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const UIPoint&, const UIPoint&) = default;
};

struct UISize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const UISize&, const UISize&) = default;
};

struct UIRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(UIPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Shrinks by per-side margins (padding, inset).
    void Deflate(const UIRect& by)
    {
        left += by.left;
        top += by.top;
        right -= by.right;
        bottom -= by.bottom;
    }
    void Normalize()
    {
        if (right < left) std::swap(left, right);
        if (bottom < top) std::swap(top, bottom);
    }
    // The overlap; false (and an empty rectangle) when there is none.
    bool Intersect(const UIRect& other)
    {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::min(right, other.right);
        bottom = std::min(bottom, other.bottom);
        if (IsEmpty()) {
            *this = {};
            return false;
        }
        return true;
    }
    // Smallest rectangle holding both; an empty side does not count.
    void Union(const UIRect& other)
    {
        if (other.IsEmpty()) return;
        if (IsEmpty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

}  // namespace SkinUI
