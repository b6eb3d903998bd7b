// Showing, enabling, moving, stacking, shapes and icons of windows, and the
// screen they are on.
#include "platform/win32/window/WindowRecord.h"

#include <algorithm>

namespace platform {

using namespace win32;

// command is one of the system's SW_ values. The result is ShowWindow's: whether the window was
// visible before the call.
bool ShowNativeWindow(WindowHandle window, int command) { return ShowWindow(ToHwnd(window), command) != FALSE; }

// A null handle gives false without a system call; the same holds for the next two queries.
bool IsWindowVisible(WindowHandle window) { return window && ::IsWindowVisible(ToHwnd(window)) != FALSE; }
bool IsWindowMinimized(WindowHandle window) { return window && IsIconic(ToHwnd(window)) != FALSE; }
bool IsWindowMaximized(WindowHandle window) { return window && IsZoomed(ToHwnd(window)) != FALSE; }

bool EnableNativeWindow(WindowHandle window, bool enable) {
    // The result is EnableWindow's: true if the window was disabled before the call, not whether
    // the call worked.
    return EnableWindow(ToHwnd(window), enable ? TRUE : FALSE) != FALSE;
}

bool IsWindowEnabled(WindowHandle window) { return window && ::IsWindowEnabled(ToHwnd(window)) != FALSE; }

bool SetWindowPosition(WindowHandle window, int x, int y, int cx, int cy, uint32_t flags) {
    // A null insert-after is HWND_TOP. Unless flags carry SWP_NOZORDER, the window is also brought
    // to the top.
    return SetWindowPos(ToHwnd(window), nullptr, x, y, cx, cy, flags) != FALSE;
}

bool RaiseWindow(WindowHandle window) {
    // Moves the window to the top of its Z-order group without moving, sizing or activating it.
    return SetWindowPos(ToHwnd(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

bool PlaceWindowBelow(WindowHandle window, WindowHandle reference) {
    // The system keeps an owned window above its owner whatever is asked,
    // so it cannot be kept below the window that owns it.
    if (!window || !reference) return false;
    if (GetWindow(ToHwnd(window), GW_OWNER) == ToHwnd(reference)) return false;
    // SetWindowPos places window right after reference in the Z order, which puts it just below
    // reference.
    return SetWindowPos(ToHwnd(window), ToHwnd(reference), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) !=
           FALSE;
}

WinRect GetWindowRectangle(WindowHandle window) {
    RECT r{};
    // On failure an empty, all-zero rectangle is returned.
    if (!GetWindowRect(ToHwnd(window), &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

WinRect GetClientRectangle(WindowHandle window) {
    RECT r{};
    // A client rectangle always starts at 0,0, so right and bottom are the width and height.
    if (!GetClientRect(ToHwnd(window), &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

WinPoint ClientToScreenPoint(WindowHandle window, WinPoint point) {
    POINT p{point.x, point.y};
    ClientToScreen(ToHwnd(window), &p);
    return {p.x, p.y};
}

WinPoint ScreenToClientPoint(WindowHandle window, WinPoint point) {
    POINT p{point.x, point.y};
    ScreenToClient(ToHwnd(window), &p);
    return {p.x, p.y};
}

bool SetWindowRoundRegion(WindowHandle window, const WinRect& rect, int ellipseWidth, int ellipseHeight) {
    WindowRecord* record = FindRecord(ToHwnd(window));
    // An empty rectangle clears the shape: the system region is removed and the record forgets the
    // round shape.
    if (rect.IsEmpty()) {
        if (!SetWindowRgn(ToHwnd(window), nullptr, TRUE)) return false;
        if (record) record->region = {};
        return true;
    }
    HRGN region = CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, ellipseWidth, ellipseHeight);
    if (!region) return false;
    // The system owns the region once it is set; a region it refused is ours.
    if (!SetWindowRgn(ToHwnd(window), region, TRUE)) {
        DeleteObject(region);
        return false;
    }
    // The record keeps the parameters rather than the region handle, which the system now owns. A
    // window without a record is still shaped, but nothing is stored.
    if (record) record->region = {true, rect, ellipseWidth, ellipseHeight};
    return true;
}

WindowRegion GetWindowRegion(WindowHandle window) {
    const WindowRecord* record = FindRecord(ToHwnd(window));
    // The answer is the stored shape, not read back from the system. A window without a record, or
    // one shaped some other way, gives an empty region.
    return record ? record->region : WindowRegion{};
}

bool SetWindowIconPixels(WindowHandle window, const PixelView& pixels) {
    if (!window || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return false;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = pixels.width;
    // The negative height makes the rows top-down. The masks describe the same layout as the
    // input, with alpha in the top byte and blue in the lowest.
    header.bV5Height = -pixels.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    // The screen DC is only needed to create the section, so it is released at once.
    ReleaseDC(nullptr, screen);
    if (!colour || !bits) return false;
    auto* out = static_cast<uint32_t*>(bits);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels.pixels) +
                                                            static_cast<size_t>(y) * pixels.stride);
        // Icons take straight alpha: the premultiplication is undone.
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t straight = 0;
            // An opaque pixel needs no change, and a pixel with alpha 0 stays 0.
            if (a == 255) straight = p;
            else if (a > 0) {
                // Each channel is divided by alpha with rounding; for example, with a = 128 and c
                // = 64 this gives (16320 + 64) / 128 = 128. Any result above 255 is clamped.
                auto unmul = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                straight =
                    (a << 24) | (unmul((p >> 16) & 0xFF) << 16) | (unmul((p >> 8) & 0xFF) << 8) | unmul(p & 0xFF);
            }
            out[static_cast<size_t>(y) * pixels.width + x] = straight;
        }
    }
    // CreateIconIndirect needs a mask bitmap even when the colour bitmap carries alpha.
    HBITMAP mask = CreateBitmap(pixels.width, pixels.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so both can be deleted at once.
    DeleteObject(colour);
    if (mask) DeleteObject(mask);
    if (!icon) return false;
    // The window keeps the icon for its lifetime; an earlier one is freed.
    for (WPARAM kind : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
        HICON old = reinterpret_cast<HICON>(
            SendMessageW(ToHwnd(window), WM_SETICON, kind, reinterpret_cast<LPARAM>(CopyIcon(icon))));
        if (old) DestroyIcon(old);
    }
    DestroyIcon(icon);
    return true;
}

bool SetModalFor(WindowHandle window, WindowHandle owner) {
    // An owned window already stays above its owner; one made without an
    // owner is given it.
    if (!window || !owner) return false;
    // For a top-level window, GWLP_HWNDPARENT sets the owner. A window already owned by owner is
    // left alone.
    if (GetWindow(ToHwnd(window), GW_OWNER) != ToHwnd(owner))
        SetWindowLongPtrW(ToHwnd(window), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ToHwnd(owner)));
    return true;
}

// The primary monitor's size in pixels.
WinSize GetScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

WinRect GetWorkArea(WindowHandle window) {
    // With a window, the monitor nearest to it is used. Without one, the primary monitor is used,
    // found because it contains the origin.
    HMONITOR monitor = window ? MonitorFromWindow(ToHwnd(window), MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info))
        return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    // If the monitor gives no answer, the primary work area is used, and failing that, the whole
    // screen.
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return {work.left, work.top, work.right, work.bottom};
    const WinSize screen = GetScreenSize();
    return {0, 0, screen.cx, screen.cy};
}

}  // namespace platform
