#pragma once
// What the window manager of platform/Window.h needs from a display. The
// window manager (platform/windowing/) keeps every window record, the
// queues, timers, focus, capture, hover tracking and the composition of
// child windows into their top-level window's pixels; a backend only shows
// top-level windows ("surfaces") and turns the display's events into calls
// on the InputSink. Backends: platform/headless/ (virtual screen) and
// platform/sdl/ (SDL2). Everything here runs on the display thread except
// Wake.
#include "platform/Window.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::windowing {

// Events from the display, delivered on the display thread while the
// backend waits. `surface` is the top-level window concerned; points are in
// its client coordinates.
class InputSink {
public:
    virtual ~InputSink() = default;
    // The WM_NCHITTEST answer of the top-level window (and its children) at
    // the point; a backend whose desktop moves and resizes windows itself
    // asks this to know where dragging and resizing start.
    virtual int HitTest(WindowHandle surface, WinPoint client) = 0;
    virtual void MouseMove(WindowHandle surface, WinPoint client) = 0;
    // button: 1 left, 2 right, 3 middle; clicks: 2 for the second press of a
    // double click as the display reports it.
    virtual void MouseButton(WindowHandle surface, WinPoint client, int button, bool down, int clicks) = 0;
    // delta in WHEEL_DELTA units (120 per notch), positive away from the user.
    virtual void MouseWheel(WindowHandle surface, WinPoint client, int delta) = 0;
    // The pointer left the surface.
    virtual void MouseLeft(WindowHandle surface) = 0;
    // Virtual-key code; the sink keeps the key state for GetKeyStateOf. Keys,
    // text and composition go to the window manager's focus window; their
    // `surface` (the display's focused surface, may be null) is informative.
    virtual void Key(WindowHandle surface, int virtualKey, bool down, bool repeat) = 0;
    // Committed printable text (from the keyboard or the input method). The
    // control characters of Enter, Backspace, Tab, Escape and Ctrl+letter are
    // made from the key events by the window manager, as TranslateMessage
    // would; a backend does not send them as text.
    virtual void Text(WindowHandle surface, std::wstring_view text) = 0;
    // The input method's uncommitted text; empty text ends the composition.
    virtual void Composition(WindowHandle surface, std::wstring_view text, int caret) = 0;
    // The desktop asked the window to close (title-bar button, Alt+F4 by
    // the window manager): becomes WM_SYSCOMMAND SC_CLOSE.
    virtual void CloseRequested(WindowHandle surface) = 0;
    // The desktop moved, resized, minimised or restored the surface.
    virtual void Moved(WindowHandle surface, WinPoint screenTopLeft) = 0;
    virtual void Resized(WindowHandle surface, WinSize size) = 0;
    virtual void Minimized(WindowHandle surface, bool minimized) = 0;
    // The surface gained or lost the keyboard focus of the desktop.
    virtual void FocusChanged(WindowHandle surface, bool gained) = 0;
    // The surface's pixels were lost and must be presented again.
    virtual void Exposed(WindowHandle surface) = 0;
    // A backend that moves and resizes surfaces itself (after HitTest said
    // HTCAPTION or a border code) reports the start and the end of that
    // interaction (WM_ENTERSIZEMOVE / WM_EXITSIZEMOVE); the button release
    // that ends it is not reported as a MouseButton.
    virtual void MoveSizeLoop(WindowHandle surface, bool started) = 0;
    // While resizing from the border `hitCode`: the rectangle the window
    // accepts for `proposed` (its minimum and maximum tracking sizes applied,
    // the edge opposite the dragged one kept in place).
    virtual WinRect AdjustSizing(WindowHandle surface, int hitCode, const WinRect& proposed) = 0;
};

struct SurfaceParams {
    std::wstring title;
    WinRect rect;  // screen coordinates of the window
    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowHandle owner = nullptr;
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual std::string Name() const = 0;
    // False with a one-line reason when the display cannot be used.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;

    virtual WinSize ScreenSize() const = 0;
    virtual WinRect WorkArea() const = 0;
    virtual bool SupportsLayered() const = 0;
    // False when the desktop neither reports nor accepts the positions of
    // top-level windows (Wayland); MoveSurface then places nothing.
    virtual bool PositionsKnown() const { return true; }

    // Top-level windows. A surface starts hidden.
    virtual bool CreateSurface(WindowHandle surface, const SurfaceParams& params) = 0;
    virtual void DestroySurface(WindowHandle surface) = 0;
    virtual void ShowSurface(WindowHandle surface, bool show, bool activate) = 0;
    virtual void MinimizeSurface(WindowHandle surface, bool minimize) = 0;
    virtual void MoveSurface(WindowHandle surface, const WinRect& screenRect) = 0;
    virtual void RaiseSurface(WindowHandle surface, bool activate) = 0;
    // Keep `surface` directly below `reference` (null: no longer). A desktop
    // that cannot restack its windows may ignore it.
    virtual void PlaceSurfaceBelow(WindowHandle surface, WindowHandle reference) {
        (void)surface;
        (void)reference;
    }
    virtual void SetSurfaceTitle(WindowHandle surface, std::wstring_view title) = 0;
    // The window's shape; region.isSet false = rectangular.
    virtual void SetSurfaceShape(WindowHandle surface, const WindowRegion& region) = 0;
    virtual void SetSurfaceIcon(WindowHandle surface, const PixelView& pixels) = 0;
    virtual void SetSurfaceModalFor(WindowHandle surface, WindowHandle owner) = 0;
    // The surface's client pixels, children already composed in; `dirty`
    // is the part that changed.
    virtual void PresentSurface(WindowHandle surface, const PixelView& pixels, const WinRect& dirty) = 0;
    // Layered surfaces only: the image with per-pixel alpha at a position.
    virtual bool PresentLayered(WindowHandle surface, WinPoint screenTopLeft, const PixelView& pixels,
                                uint8_t alpha) = 0;

    virtual void SetCursor(CursorShape shape) = 0;
    virtual WinPoint CursorPosition() const = 0;  // screen coordinates
    virtual void StartTextInput(WindowHandle surface, const WinRect& caretInSurface) = 0;
    virtual void StopTextInput(WindowHandle surface) = 0;
    virtual bool SetClipboard(std::wstring_view text) = 0;
    virtual std::wstring GetClipboard() = 0;

    // Waits up to timeoutMs (-1: no limit) for display events and delivers
    // them to the sink; returns early when Wake is called. Returns after
    // delivering what was pending.
    virtual void WaitEvents(int timeoutMs, InputSink& sink) = 0;
    // Any thread: ends a WaitEvents in progress (or the next one) at once.
    virtual void Wake() = 0;
};

std::unique_ptr<DisplayBackend> CreateHeadlessBackend();
// Null when the build has no SDL2.
std::unique_ptr<DisplayBackend> CreateSdlBackend();

}  // namespace platform::windowing
