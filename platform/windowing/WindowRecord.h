#pragma once
// What the window manager knows about one window. Records are owned by the
// WindowTable and touched only on the window's thread; the handle given to
// callers is a serial number, so a handle is never reused and a dead one
// simply finds no record.
#include "platform/Window.h"
#include "platform/windowing/PixelBuffer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::windowing {

class ThreadQueue;

struct WindowRecord {
    WindowHandle handle = nullptr;
    std::shared_ptr<ThreadQueue> queue;  // the owning thread's
    bool alive = true;                   // false once WM_NCDESTROY has been sent
    bool destroying = false;             // DestroyNativeWindow is under way

    std::wstring className;
    uint32_t classStyle = 0;
    CursorShape classCursor = CursorShape::Arrow;
    WindowProc proc = nullptr;
    void* userData = nullptr;
    std::map<std::wstring, void*, std::less<>> properties;

    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::wstring title;
    WindowHandle parent = nullptr;       // children only
    WindowHandle owner = nullptr;        // top-level windows only
    std::vector<WindowHandle> children;  // bottom of the sibling order first

    // Parent-client coordinates for a child, screen coordinates otherwise.
    // The whole window is client area (the framework draws its own frame).
    WinRect rect;
    bool minimized = false;
    bool maximized = false;
    WinRect restoreRect;  // placement to return to from the maximised state
    WindowRegion region;

    WinRect update;       // the update region, as one rectangle
    PixelBuffer client;   // the last presented client pixels
    PixelBuffer frame;    // top-level: client pixels with the children composed in
    PixelBuffer layered;  // WS_EX_LAYERED: the last UpdateLayeredPixels image
    uint8_t layeredAlpha = 255;

    uint32_t trackFlags = 0;  // TME_HOVER | TME_LEAVE armed by TrackMouse
    uint32_t hoverMs = 400;

    bool IsChild() const { return parent != nullptr; }
    bool IsVisibleSelf() const { return (style & WS_VISIBLE) != 0; }
    bool IsEnabledSelf() const { return (style & WS_DISABLED) == 0; }
};

}  // namespace platform::windowing
