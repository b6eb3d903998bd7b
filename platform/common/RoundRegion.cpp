// The row spans of a round-rectangle window shape.
//
// The corners are quarter ellipses with semi-axes a = ellipseWidth / 2 and
// b = ellipseHeight / 2 (each at most half the rectangle), centred a and b
// inside the rectangle's corners. A row y is sampled at its centre y + 0.5:
// in a corner band its distance t from the ellipse centre gives the half
// width dx = a * sqrt(1 - (t / b)^2), and the span runs from
// round(left + a - dx) to round(right - a + dx). Rows and columns outside the
// rectangle or the window are empty. This matches the round-rectangle region
// of the Windows window manager to within one pixel at each row end.
#include "platform/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<std::pair<int, int>> RoundRegionSpans(const WindowRegion& region, int width, int height) {
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(std::max(height, 0)), {0, 0});
    if (width <= 0) return spans;
    if (!region.isSet) {
        std::fill(spans.begin(), spans.end(), std::pair<int, int>{0, width});
        return spans;
    }
    const WinRect& r = region.rect;
    if (r.IsEmpty()) return spans;
    const double a = std::min(std::max(region.ellipseWidth, 0) / 2.0, r.Width() / 2.0);
    const double b = std::min(std::max(region.ellipseHeight, 0) / 2.0, r.Height() / 2.0);
    const int firstRow = std::max(r.top, 0);
    const int lastRow = std::min(r.bottom, height);
    for (int y = firstRow; y < lastRow; ++y) {
        const double centre = y + 0.5;
        double inset = 0;
        if (a > 0 && b > 0) {
            double t = 0;
            if (centre < r.top + b) t = r.top + b - centre;
            else if (centre > r.bottom - b) t = centre - (r.bottom - b);
            const double ratio = std::min(t / b, 1.0);
            inset = a - a * std::sqrt(1.0 - ratio * ratio);
        }
        const int left = std::clamp(static_cast<int>(std::lround(r.left + inset)), 0, width);
        const int right = std::clamp(static_cast<int>(std::lround(r.right - inset)), 0, width);
        spans[static_cast<size_t>(y)] = right > left ? std::pair<int, int>{left, right} : std::pair<int, int>{0, 0};
    }
    return spans;
}

}  // namespace platform
