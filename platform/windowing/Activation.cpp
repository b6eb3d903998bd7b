// The active window, the keyboard focus, mouse capture and hover tracking.
#include "platform/windowing/WindowInternals.h"

namespace platform::windowing {
namespace {

constexpr uint32_t kDefaultHoverMs = 400;

void PostTo(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PostWindowMessage(window, message, wParam, lParam);
}

}  // namespace

uintptr_t MouseKeyState() {
    const auto& keys = Session().keys;
    uintptr_t state = 0;
    if (keys[VK_LBUTTON]) state |= MK_LBUTTON;
    if (keys[VK_RBUTTON]) state |= MK_RBUTTON;
    if (keys[VK_SHIFT]) state |= MK_SHIFT;
    if (keys[VK_CONTROL]) state |= MK_CONTROL;
    return state;
}

// Makes `top` the active window. The raise happens even when `top` is already active, so clicking
// the active window still brings it to the front. The old window is told first, with WM_NCACTIVATE
// 0 and then WM_ACTIVATE WA_INACTIVE naming `top`. The new window is told next, naming the old
// one, or null if the old window died in between.
void ActivateTopLevel(WindowHandle top, int how, bool raiseOnDisplay) {
    DisplaySession& session = Session();
    if (!Live(top)) return;
    if (raiseOnDisplay) {
        session.stacking.Raise(top);
        if (Backend()) Backend()->RaiseSurface(top, true);
    }
    // The early return only skips the activation messages. The raise above has already happened.
    if (session.active == top) return;
    const WindowHandle old = session.active;
    session.active = top;
    if (Live(old)) {
        SendWindowMessage(old, WM_NCACTIVATE, 0, 0);
        SendWindowMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<intptr_t>(top));
    }
    // The old window's deactivation handlers may activate another window or destroy `top`. That
    // later change wins, and `top` then gets no activation messages at all.
    if (session.active != top || !Live(top)) return;
    SendWindowMessage(top, WM_NCACTIVATE, 1, 0);
    SendWindowMessage(top, WM_ACTIVATE, static_cast<uintptr_t>(how),
                      reinterpret_cast<intptr_t>(Live(old) ? old : nullptr));
    // A window that handled WM_ACTIVATE itself took no focus; the focus of
    // the window left behind goes.
    if (session.active == top && session.focus && !IsInTree(top, session.focus)) MoveFocus(nullptr);
}

// Clears the active window without naming a successor (WA_INACTIVE with lParam 0) and then drops
// the keyboard focus. RouteDesktop calls this when the desktop takes the focus away from the
// active surface.
void DeactivateAll() {
    DisplaySession& session = Session();
    const WindowHandle old = session.active;
    session.active = nullptr;
    if (Live(old)) {
        SendWindowMessage(old, WM_NCACTIVATE, 0, 0);
        SendWindowMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    MoveFocus(nullptr);
}

// The one place that changes session.focus. A dead handle is treated as null, so MoveFocus on a
// destroyed window simply removes the focus. WM_KILLFOCUS reaches the old window before
// WM_SETFOCUS reaches the new one.
void MoveFocus(WindowHandle window) {
    DisplaySession& session = Session();
    if (!Live(window)) window = nullptr;
    const WindowHandle old = session.focus;
    if (old == window) return;
    session.focus = window;
    if (Live(old)) SendWindowMessage(old, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(window), 0);
    // The old window's WM_KILLFOCUS handler may have moved the focus again. WM_SETFOCUS is sent
    // only if `window` still holds the focus and is still live.
    if (window && session.focus == window && Live(window))
        SendWindowMessage(window, WM_SETFOCUS, reinterpret_cast<uintptr_t>(Live(old) ? old : nullptr), 0);
}

// The left window gets WM_MOUSELEAVE only if TrackMouse asked for TME_LEAVE. All its tracking
// flags are cleared, so tracking must be requested again after each leave. A hover timer pending
// for that window is dropped.
void UpdatePointerWindow(WindowHandle window, WinPoint client, bool moved) {
    DisplaySession& session = Session();
    const WindowHandle previous = session.pointerWindow;
    if (previous != window) {
        if (WindowRecord* left = Live(previous)) {
            const bool wantsLeave = (left->trackFlags & TME_LEAVE) != 0;
            left->trackFlags = 0;
            if (wantsLeave) PostTo(previous, WM_MOUSELEAVE, 0, 0);
        }
        if (session.hover.window == previous) session.hover = HoverTimer{};
        session.pointerWindow = window;
    }
    WindowRecord* record = Live(window);
    // The hover timer restarts on entry and on every real movement. For example, with hoverMs 400,
    // a move at t=1000 sets the due time to 1400, and a further move at t=1300 pushes it to 1700.
    if (record && (record->trackFlags & TME_HOVER) && (moved || previous != window))
        session.hover = HoverTimer{window, SteadyClock::now() + std::chrono::milliseconds(record->hoverMs), client};
}

// Focus and capture inside the tree of `root` are released through MoveFocus and
// ReleaseMouseCapture, so their holders get WM_KILLFOCUS or WM_CAPTURECHANGED. The pointer window
// and the hover target are cleared without any message.
void ReleaseInputIn(WindowHandle root) {
    DisplaySession& session = Session();
    if (session.focus && IsInTree(root, session.focus)) MoveFocus(nullptr);
    if (session.capture && IsInTree(root, session.capture)) ReleaseMouseCapture();
    if (session.pointerWindow && IsInTree(root, session.pointerWindow)) session.pointerWindow = nullptr;
    if (session.hover.window && IsInTree(root, session.hover.window)) session.hover = HoverTimer{};
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

// Passing null removes the focus and returns the stored previous handle unchecked. A dead window
// fails with null. Focusing a window inside an inactive top-level activates that top-level first.
// Because session.active is already set when WM_ACTIVATE arrives, a nested SetKeyboardFocus from
// the default WM_ACTIVATE handling only moves the focus. The window is checked again afterwards
// because activation handlers may destroy it.
WindowHandle SetKeyboardFocus(WindowHandle window) {
    DisplaySession& session = Session();
    const WindowHandle old = session.focus;
    if (!window) {
        MoveFocus(nullptr);
        return old;
    }
    if (!Live(window)) return nullptr;
    const WindowHandle top = TopLevelOf(window);
    if (session.active != top) ActivateTopLevel(top, WA_ACTIVE, true);
    if (Live(window)) MoveFocus(window);
    return Live(old) ? old : nullptr;
}

WindowHandle GetKeyboardFocus() { return Live(Session().focus) ? Session().focus : nullptr; }

// Reports success only if the top-level is still active after all activation messages, because a
// handler may activate another window.
bool SetForegroundWindow(WindowHandle window) {
    const WindowHandle top = TopLevelOf(window);
    WindowRecord* record = Live(top);
    if (!record) return false;
    ActivateTopLevel(top, WA_ACTIVE, true);
    return Session().active == top;
}

WindowHandle GetForegroundWindow() { return GetActiveWindow(); }

WindowHandle GetActiveWindow() { return Live(Session().active) ? Session().active : nullptr; }

// A dead window fails with null and leaves the capture unchanged. The previous holder gets
// WM_CAPTURECHANGED naming the new holder. Capturing again with the same window sends nothing.
WindowHandle SetMouseCapture(WindowHandle window) {
    DisplaySession& session = Session();
    if (!Live(window)) return nullptr;
    const WindowHandle old = session.capture;
    session.capture = window;
    if (old && old != window && Live(old))
        SendWindowMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<intptr_t>(window));
    return Live(old) ? old : nullptr;
}

// Succeeds even when nothing holds the capture. The previous holder is notified with lParam 0.
bool ReleaseMouseCapture() {
    DisplaySession& session = Session();
    const WindowHandle old = session.capture;
    session.capture = nullptr;
    if (Live(old)) SendWindowMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle GetMouseCapture() { return Live(Session().capture) ? Session().capture : nullptr; }

// The hover time is stored even when TME_HOVER is absent, with HOVER_DEFAULT or 0 becoming 400 ms.
// TME_HOVER is recorded in every case, but its timer starts now only if the pointer is over the
// window. Otherwise UpdatePointerWindow starts the timer when the pointer enters.
bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs) {
    DisplaySession& session = Session();
    WindowRecord* record = Live(window);
    if (!record) return false;
    record->hoverMs = (hoverMs == HOVER_DEFAULT || hoverMs == 0) ? kDefaultHoverMs : hoverMs;
    const bool over = session.pointerWindow == window;
    if (flags & TME_LEAVE) {
        // Asked while the pointer is elsewhere: the leave is due at once.
        if (over) record->trackFlags |= TME_LEAVE;
        else PostTo(window, WM_MOUSELEAVE, 0, 0);
    }
    if (flags & TME_HOVER) {
        record->trackFlags |= TME_HOVER;
        if (over)
            session.hover = HoverTimer{window, SteadyClock::now() + std::chrono::milliseconds(record->hoverMs),
                                       ScreenToClientPoint(window, session.pointer)};
    }
    return true;
}

// Only the down bit (0x8000) is reported, and no toggle state is kept. Codes outside 0..255 read
// as up.
int16_t GetKeyStateOf(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    return Session().keys[static_cast<size_t>(virtualKey)] ? static_cast<int16_t>(0x8000u) : int16_t{0};
}

// Asks the backend when a display is open. Otherwise it returns the last routed pointer position.
WinPoint GetCursorPosition() {
    DisplaySession& session = Session();
    return session.backend ? session.backend->CursorPosition() : session.pointer;
}

// The shape is recorded even with no backend, so GetCursorShape still reports it.
void SetCursorShape(CursorShape shape) {
    DisplaySession& session = Session();
    session.cursor = shape;
    if (session.backend) session.backend->SetCursor(shape);
}

CursorShape GetCursorShape() { return Session().cursor; }

}  // namespace platform
