// The update region, putting the framework's pixels on a window, and the
// images of layered windows.
#include "platform/win32/window/WindowRecord.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace win32;

namespace {

// A 32-bit top-down DIB header for rows `stride` bytes apart.
BITMAPINFO DibHeader(int stride, int rows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    // The width comes from the stride, so each DIB row is exactly stride bytes; for example, a
    // stride of 4000 gives a width of 1000 even when the image is narrower.
    info.bmiHeader.biWidth = stride / 4;
    // A negative height marks the rows as top-down.
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

bool InvalidateWindowRect(WindowHandle window, const WinRect* rect) {
    // A null rectangle invalidates the whole client area. FALSE means the background is not erased
    // first.
    if (!rect) return InvalidateRect(ToHwnd(window), nullptr, FALSE) != FALSE;
    const RECT r{rect->left, rect->top, rect->right, rect->bottom};
    return InvalidateRect(ToHwnd(window), &r, FALSE) != FALSE;
}

bool GetWindowUpdateRect(WindowHandle window, WinRect& out) {
    RECT r{};
    if (!GetUpdateRect(ToHwnd(window), &r, FALSE)) return false;
    out = {r.left, r.top, r.right, r.bottom};
    return !out.IsEmpty();
}

WinRect BeginWindowPaint(WindowHandle window) {
    // The framework draws into its own bitmap and presents it later with
    // PresentWindowPixels, so the paint is begun and ended here: that is
    // what empties the update region.
    PAINTSTRUCT paint{};
    // If BeginPaint fails, an empty rectangle is returned and the update region stays as it was.
    if (!BeginPaint(ToHwnd(window), &paint)) return {};
    EndPaint(ToHwnd(window), &paint);
    // rcPaint is a copy inside the PAINTSTRUCT, so it still holds the area after EndPaint.
    return {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom};
}

bool PresentWindowPixels(WindowHandle window, const PixelView& pixels, const WinRect& dirty) {
    // The stride must hold a full row and be a multiple of 4, because DibHeader derives the DIB's
    // width from it.
    if (!window || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4 ||
        pixels.stride % 4 != 0)
        return false;
    // The dirty rectangle is clipped to the image; for example, {-5, 10, 900, 50} on an 800x600
    // image gives {0, 10, 800, 50}.
    WinRect area{std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, pixels.width),
                 std::min(dirty.bottom, pixels.height)};
    // Nothing left to draw counts as success.
    if (area.IsEmpty()) return true;
    HDC dc = GetDC(ToHwnd(window));
    if (!dc) return false;
    // Only the changed rows are handed over; the DIB is those rows.
    const auto* first = reinterpret_cast<const uint8_t*>(pixels.pixels) + static_cast<size_t>(area.top) * pixels.stride;
    const BITMAPINFO info = DibHeader(pixels.stride, area.Height());
    const int lines =
        SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.Width()), static_cast<DWORD>(area.Height()),
                          area.left, 0, 0, static_cast<UINT>(area.Height()), first, &info, DIB_RGB_COLORS);
    ReleaseDC(ToHwnd(window), dc);
    // Success means at least one scan line was set.
    return lines > 0;
}

// The pixels must be premultiplied, as AC_SRC_ALPHA expects. alpha scales the whole window on top
// of the per-pixel alpha.
bool UpdateLayeredPixels(WindowHandle window, WinPoint screenPosition, const PixelView& pixels, uint8_t alpha) {
    if (!window || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return false;
    // UpdateLayeredWindow works only on a window with WS_EX_LAYERED, so any other window is
    // refused.
    if (!(GetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The DIB section is packed at width * 4 bytes per row, so the caller's rows, stride bytes
    // apart, are copied one at a time.
    BITMAPINFO info = DibHeader(pixels.width * 4, pixels.height);
    void* bits = nullptr;
    HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    bool done = false;
    if (bitmap && bits) {
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pixels.width * 4,
                        reinterpret_cast<const uint8_t*>(pixels.pixels) + static_cast<size_t>(y) * pixels.stride,
                        static_cast<size_t>(pixels.width) * 4);
        HGDIOBJ old = SelectObject(memory, bitmap);
        POINT position{screenPosition.x, screenPosition.y};
        SIZE size{pixels.width, pixels.height};
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
        // position is in screen coordinates, and origin 0,0 takes the image from its top-left
        // corner. The colour key is 0 and goes unused under ULW_ALPHA.
        done = UpdateLayeredWindow(ToHwnd(window), screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA) !=
               FALSE;
        // The old bitmap is put back before the bitmap is deleted, because GDI should not delete a
        // bitmap that is still selected into a DC.
        SelectObject(memory, old);
        // The record copies the packed image only after the system accepts it, so it holds the
        // last accepted image.
        if (done) {
            if (WindowRecord* record = FindRecord(ToHwnd(window))) {
                record->layeredWidth = pixels.width;
                record->layeredHeight = pixels.height;
                record->layered.assign(
                    static_cast<const uint32_t*>(bits),
                    static_cast<const uint32_t*>(bits) + static_cast<size_t>(pixels.width) * pixels.height);
            }
        }
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return done;
}

}  // namespace platform
