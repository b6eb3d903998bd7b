/*
 * Turns display events into window messages in two stages. The InputSink methods, called by the
 * backend while it waits, mostly package each event as a RawInput on the current thread's rawInput
 * queue. Move, resize and minimise changes update the window record at once, and exposure repaints
 * at once. RouteNext later takes one raw event at a time. Pointer events go to the capture holder
 * or to the deepest window under the pointer after hit testing, updating pointer tracking, hover
 * and click activation. Keys, text and composition go to the focus window, or failing that the
 * active window. Resulting messages are pushed to readyInput stamped with the pointer.
 * WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, activation and IME messages are sent during
 * routing, so window procedures run mid-route and liveness is rechecked after each send.
 */
#include "platform/windowing/InputRouter.h"

#include "platform/Clock.h"
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform::windowing {
namespace {

constexpr int kClickActivate = 2;  // WA_CLICKACTIVE
// WM_MOUSEACTIVATE answers that also discard the click: 2 activates first and 4 does not.
constexpr intptr_t kActivateAndEat = 2;
constexpr intptr_t kNoActivateAndEat = 4;
// Bits of a key message's lParam: Alt held, key already down before, and key being released.
constexpr uint32_t kAltContext = 1u << 29;
constexpr uint32_t kPreviousDown = 1u << 30;
constexpr uint32_t kTransitionUp = 1u << 31;

// Every routed message carries the pointer position as of routing. Wheel and button routing update
// that position before pushing.
void Push(ThreadQueue& queue, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage m = MakeMessage(window, message, wParam, lParam);
    m.pt = Session().pointer;
    queue.readyInput.push_back(m);
}

// WM_NCHITTEST; a window that answers HTTRANSPARENT lets its parent answer.
int AskHitTest(WindowHandle window, WinPoint screen) {
    // A window answering HTTRANSPARENT passes the same screen point to its parent. A top-level's
    // HTTRANSPARENT is returned as it is.
    for (;;) {
        const int hit = static_cast<int>(SendWindowMessage(window, WM_NCHITTEST, 0, MakeLParam(screen.x, screen.y)));
        const WindowHandle parent = GetParentWindow(window);
        if (hit != HTTRANSPARENT || !parent) return hit;
        window = parent;
    }
}

// Uses the focus window, or the active window when nothing holds the focus. Neither is used if it
// does not accept input.
WindowHandle KeyboardTarget() {
    DisplaySession& session = Session();
    WindowHandle target = Live(session.focus) ? session.focus : (Live(session.active) ? session.active : nullptr);
    return target && AcceptsInput(target) ? target : nullptr;
}

// Any button other than 1 and 2 gets no client message (0). The right button never reports a
// double click.
uint32_t ButtonMessage(int button, bool down, bool doubleClick) {
    if (button == 1) return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    if (button == 2) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    return 0;
}

// Slot in the key table for the button. Every button other than 1 and 2 shares a single slot.
int ButtonKey(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : 0x04; }

// The characters TranslateMessage makes from keys: Enter, Backspace, Tab,
// Escape, and Ctrl with a letter.
wchar_t ControlCharacter(int virtualKey, bool ctrl) {
    // Ctrl with a letter gives 1..26, so Ctrl+A gives 1 and Ctrl+Z gives 26. Ctrl with any other
    // key gives nothing, Enter and Tab included.
    if (ctrl) return virtualKey >= 'A' && virtualKey <= 'Z' ? static_cast<wchar_t>(virtualKey - 'A' + 1) : 0;
    switch (virtualKey) {
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

// Code points above 0xFFFF are split into a surrogate pair. For example, 0x1F600 minus 0x10000 is
// 0xF600, which gives high 0xD800+0x3D = 0xD83D and low 0xDC00+0x200 = 0xDE00. Values beyond
// 0x10FFFF become 0xFFFD.
void AppendUtf16(std::u16string& out, wchar_t c) {
    const auto cp = static_cast<uint32_t>(c);
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
    }
}

}  // namespace

// ---- the sink -------------------------------------------------------------

void InputRouter::Queue(RawInput input) {
    // Events for dead surfaces are dropped. Key, text and composition events are kept because
    // their surface is only informative.
    if (!Live(input.surface) && input.kind != RawInput::Kind::Key && input.kind != RawInput::Kind::Text &&
        input.kind != RawInput::Kind::Composition)
        return;
    ThreadQueue::Current()->rawInput.push_back(std::move(input));
}

// Called synchronously by the backend. While a capture is held the answer is always HTCLIENT, so
// the desktop starts no move or resize. A window that does not accept input answers HTERROR.
int InputRouter::HitTest(WindowHandle surface, WinPoint client) {
    DisplaySession& session = Session();
    const WinPoint screen = ClientToScreenPoint(surface, client);
    if (Live(session.capture)) return HTCLIENT;
    const WindowHandle under = DeepestWindowAt(surface, screen);
    if (!under) return HTNOWHERE;
    if (!AcceptsInput(under)) return HTERROR;
    return AskHitTest(under, screen);
}

void InputRouter::MouseMove(WindowHandle surface, WinPoint client) {
    RawInput in;
    in.kind = RawInput::Kind::MouseMove;
    in.surface = surface;
    in.client = client;
    Queue(std::move(in));
}

void InputRouter::MouseButton(WindowHandle surface, WinPoint client, int button, bool down, int clicks) {
    RawInput in;
    in.kind = RawInput::Kind::MouseButton;
    in.surface = surface;
    in.client = client;
    in.button = button;
    in.down = down;
    in.clicks = clicks;
    Queue(std::move(in));
}

void InputRouter::MouseWheel(WindowHandle surface, WinPoint client, int delta) {
    RawInput in;
    in.kind = RawInput::Kind::MouseWheel;
    in.surface = surface;
    in.client = client;
    in.delta = delta;
    Queue(std::move(in));
}

void InputRouter::MouseLeft(WindowHandle surface) {
    RawInput in;
    in.kind = RawInput::Kind::MouseLeft;
    in.surface = surface;
    Queue(std::move(in));
}

void InputRouter::Key(WindowHandle surface, int virtualKey, bool down, bool repeat) {
    RawInput in;
    in.kind = RawInput::Kind::Key;
    in.surface = surface;
    in.virtualKey = virtualKey;
    in.down = down;
    in.repeat = repeat;
    Queue(std::move(in));
}

void InputRouter::Text(WindowHandle surface, std::wstring_view text) {
    RawInput in;
    in.kind = RawInput::Kind::Text;
    in.surface = surface;
    in.text = std::wstring(text);
    Queue(std::move(in));
}

void InputRouter::Composition(WindowHandle surface, std::wstring_view text, int caret) {
    RawInput in;
    in.kind = RawInput::Kind::Composition;
    in.surface = surface;
    in.text = std::wstring(text);
    in.caret = caret;
    Queue(std::move(in));
}

void InputRouter::CloseRequested(WindowHandle surface) {
    RawInput in;
    in.kind = RawInput::Kind::CloseRequested;
    in.surface = surface;
    Queue(std::move(in));
}

// The record moves at once so that later routing converts points with the new position. An
// unchanged position queues nothing, so repeated reports make no duplicate placement notification.
void InputRouter::Moved(WindowHandle surface, WinPoint topLeft) {
    WindowRecord* record = Live(surface);
    if (!record || record->IsChild()) return;
    if (record->rect.left == topLeft.x && record->rect.top == topLeft.y) return;
    record->rect = WinRect{topLeft.x, topLeft.y, topLeft.x + record->rect.Width(), topLeft.y + record->rect.Height()};
    RawInput in;
    in.kind = RawInput::Kind::Placement;
    in.surface = surface;
    in.moved = true;
    Queue(std::move(in));
}

// Negative sizes become 0. The surface is repainted and presented at once, before the queued
// Placement event reaches NotifyPlacement.
void InputRouter::Resized(WindowHandle surface, WinSize size) {
    WindowRecord* record = Live(surface);
    if (!record || record->IsChild()) return;
    if (record->rect.Width() == size.cx && record->rect.Height() == size.cy) return;
    record->rect.right = record->rect.left + std::max(size.cx, 0);
    record->rect.bottom = record->rect.top + std::max(size.cy, 0);
    InvalidateWhole(*record);
    RecomposeAndPresent(surface, nullptr);
    RawInput in;
    in.kind = RawInput::Kind::Placement;
    in.surface = surface;
    in.resized = true;
    Queue(std::move(in));
}

// A repeated report of the same state is ignored. WS_MINIMIZE follows the state, and restoring
// invalidates the whole window so it is redrawn.
void InputRouter::Minimized(WindowHandle surface, bool minimized) {
    WindowRecord* record = Live(surface);
    if (!record || record->IsChild() || record->minimized == minimized) return;
    record->minimized = minimized;
    if (minimized) record->style |= WS_MINIMIZE;
    else record->style &= ~WS_MINIMIZE;
    if (!minimized) InvalidateWhole(*record);
    RawInput in;
    in.kind = RawInput::Kind::Minimized;
    in.surface = surface;
    in.down = minimized;
    Queue(std::move(in));
}

void InputRouter::FocusChanged(WindowHandle surface, bool gained) {
    RawInput in;
    in.kind = RawInput::Kind::Focus;
    in.surface = surface;
    in.down = gained;
    Queue(std::move(in));
}

// Presented at once rather than queued.
void InputRouter::Exposed(WindowHandle surface) { RecomposeAndPresent(surface, nullptr); }

void InputRouter::MoveSizeLoop(WindowHandle surface, bool started) {
    RawInput in;
    in.kind = RawInput::Kind::MoveSizeLoop;
    in.surface = surface;
    in.down = started;
    Queue(std::move(in));
}

// Defaults are passed to WM_GETMINMAXINFO: screen-size maximum, 1x1 minimum track and 32768
// maximum track. The minimum is forced to at least 1 and the maximum to at least the minimum, so
// the clamp bounds stay ordered. The edge opposite the dragged one stays put. For example,
// dragging HTLEFT on {100,100,150,300} with a minimum width of 200 gives left = 150 - 200 = -50.
WinRect InputRouter::AdjustSizing(WindowHandle surface, int hitCode, const WinRect& proposed) {
    if (!Live(surface)) return proposed;
    MinMaxInfo info;
    const WinSize screen = GetScreenSize();
    info.maxSize = WinPoint{screen.cx, screen.cy};
    info.minTrackSize = WinPoint{1, 1};
    info.maxTrackSize = WinPoint{1 << 15, 1 << 15};
    SendWindowMessage(surface, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    const int width = std::clamp(proposed.Width(), std::max(1, info.minTrackSize.x),
                                 std::max(std::max(1, info.minTrackSize.x), info.maxTrackSize.x));
    const int height = std::clamp(proposed.Height(), std::max(1, info.minTrackSize.y),
                                  std::max(std::max(1, info.minTrackSize.y), info.maxTrackSize.y));
    WinRect out = proposed;
    const bool fromLeft = hitCode == HTLEFT || hitCode == HTTOPLEFT || hitCode == HTBOTTOMLEFT;
    const bool fromTop = hitCode == HTTOP || hitCode == HTTOPLEFT || hitCode == HTTOPRIGHT;
    if (fromLeft) out.left = out.right - width;
    else out.right = out.left + width;
    if (fromTop) out.top = out.bottom - height;
    else out.bottom = out.top + height;
    return out;
}

// ---- routing ----------------------------------------------------------------

void InputRouter::RouteNext(ThreadQueue& queue) {
    // The event is taken off the queue before anything is sent, so handlers run with the queue
    // already advanced.
    if (queue.rawInput.empty()) return;
    const RawInput input = std::move(queue.rawInput.front());
    queue.rawInput.pop_front();
    switch (input.kind) {
    case RawInput::Kind::MouseMove:
    case RawInput::Kind::MouseButton: RouteMouse(input, queue); break;
    case RawInput::Kind::MouseWheel: RouteWheel(input, queue); break;
    case RawInput::Kind::MouseLeft:
        // Cleared only if the pointer window lies in that surface. A late leave from a surface the
        // pointer has already left does not clear the window it entered.
        if (IsInTree(input.surface, Session().pointerWindow)) UpdatePointerWindow(nullptr, {}, false);
        break;
    case RawInput::Kind::Key: RouteKey(input, queue); break;
    case RawInput::Kind::Text: RouteText(input, queue); break;
    case RawInput::Kind::Composition: RouteComposition(input); break;
    default: RouteDesktop(input, queue); break;
    }
}

void InputRouter::RouteMouse(const RawInput& in, ThreadQueue& queue) {
    DisplaySession& session = Session();
    const WinPoint screen = ClientToScreenPoint(in.surface, in.client);
    // A press at an unchanged position does not count as movement, so it does not restart the
    // hover timer.
    const bool moved = screen.x != session.pointer.x || screen.y != session.pointer.y;
    session.pointer = screen;
    const bool isButton = in.kind == RawInput::Kind::MouseButton;
    // The button's key state is recorded before any early return, so GetKeyStateOf stays right
    // even when the event is dropped.
    if (isButton) session.keys[static_cast<size_t>(ButtonKey(in.button))] = in.down;

    const WindowHandle under = Live(in.surface) ? DeepestWindowAt(in.surface, screen) : nullptr;
    const WindowHandle capture = Live(session.capture) ? session.capture : nullptr;
    WindowHandle target = capture;
    int hit = HTCLIENT;
    // Without capture, a point over nothing or over a window that refuses input clears the pointer
    // window, which fires any pending leave, and the event is dropped. The hit-test handler may
    // destroy the target, so it is checked again.
    if (!capture) {
        if (!under || !AcceptsInput(under)) {
            UpdatePointerWindow(nullptr, {}, moved);
            return;
        }
        target = under;
        hit = AskHitTest(target, screen);
        if (!Live(target)) return;
    }
    // Under capture, the pointer window is the capture holder only while the pointer is over it.
    // Otherwise it is the target only for client hits, so moving onto a border counts as leaving.
    const WindowHandle pointerWindow =
        capture ? (under == capture ? capture : nullptr) : (hit == HTCLIENT ? target : nullptr);
    UpdatePointerWindow(pointerWindow, ScreenToClientPoint(pointerWindow ? pointerWindow : target, screen), moved);

    const WinPoint client = ScreenToClientPoint(target, screen);
    if (!isButton) {
        if (!capture)
            SendWindowMessage(target, WM_SETCURSOR, reinterpret_cast<uintptr_t>(target), MakeLParam(hit, WM_MOUSEMOVE));
        if (hit == HTCLIENT) Push(queue, target, WM_MOUSEMOVE, MouseKeyState(), MakeLParam(client.x, client.y));
        else if (hit >= HTCAPTION)
            Push(queue, target, WM_NCMOUSEMOVE, static_cast<uintptr_t>(hit), MakeLParam(screen.x, screen.y));
        return;
    }

    WindowRecord* record = Live(target);
    // A second press counts as a double click only for classes with CS_DBLCLKS. Otherwise it
    // arrives as a plain down.
    const bool doubleClick = in.down && in.clicks >= 2 && record && (record->classStyle & CS_DBLCLKS);
    const uint32_t clientMessage = ButtonMessage(in.button, in.down, doubleClick);
    bool eat = false;
    // Click activation happens only for a press without capture on an inactive top-level lacking
    // WS_EX_NOACTIVATE. Presses outside the client area are reported as WM_NCLBUTTONDOWN whichever
    // button was used. Answer 1 or 2 activates with WA_CLICKACTIVE and raises. Answer 2 or 4
    // discards the click, though WM_SETCURSOR is still sent.
    if (in.down && !capture) {
        const WindowHandle top = TopLevelOf(target);
        WindowRecord* topRecord = Live(top);
        if (topRecord && session.active != top && !(topRecord->exStyle & WS_EX_NOACTIVATE)) {
            const uint32_t asked = hit == HTCLIENT ? clientMessage : WM_NCLBUTTONDOWN;
            const intptr_t answer =
                SendWindowMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<uintptr_t>(top), MakeLParam(hit, asked));
            if (answer == MA_ACTIVATE || answer == kActivateAndEat) ActivateTopLevel(top, kClickActivate, true);
            eat = answer == kActivateAndEat || answer == kNoActivateAndEat;
        }
    }
    if (!Live(target)) return;
    if (!capture)
        SendWindowMessage(target, WM_SETCURSOR, reinterpret_cast<uintptr_t>(target),
                          MakeLParam(hit, clientMessage ? clientMessage : WM_MOUSEMOVE));
    if (eat || !Live(target)) return;
    if (hit == HTCLIENT) {
        if (clientMessage) Push(queue, target, clientMessage, MouseKeyState(), MakeLParam(client.x, client.y));
    } else if (hit >= HTCAPTION && in.button == 1) {
        const uint32_t nc = !in.down ? WM_NCLBUTTONUP : (in.clicks >= 2 ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN);
        Push(queue, target, nc, static_cast<uintptr_t>(hit), MakeLParam(screen.x, screen.y));
    }
}

// The wheel goes to the capture holder or to the deepest window under the pointer, with no hit
// test and no activation. The delta fills the high word as 16 bits, so -120 becomes 0xFF88. The
// point is in screen coordinates.
void InputRouter::RouteWheel(const RawInput& in, ThreadQueue& queue) {
    DisplaySession& session = Session();
    const WinPoint screen = ClientToScreenPoint(in.surface, in.client);
    session.pointer = screen;
    WindowHandle target = Live(session.capture) ? session.capture : nullptr;
    if (!target && Live(in.surface)) target = DeepestWindowAt(in.surface, screen);
    if (!target || !AcceptsInput(target)) return;
    const uintptr_t wParam = (static_cast<uintptr_t>(static_cast<uint16_t>(in.delta)) << 16) | MouseKeyState();
    Push(queue, target, WM_MOUSEWHEEL, wParam, MakeLParam(screen.x, screen.y));
}

void InputRouter::RouteKey(const RawInput& in, ThreadQueue& queue) {
    DisplaySession& session = Session();
    // The key state is recorded before the target check, so GetKeyStateOf stays right even when no
    // window receives the key.
    if (in.virtualKey < 0 || in.virtualKey > 255) return;
    session.keys[static_cast<size_t>(in.virtualKey)] = in.down;
    const WindowHandle target = KeyboardTarget();
    if (!target) return;
    const bool alt = session.keys[VK_MENU];
    const bool ctrl = session.keys[VK_CONTROL];
    // Alt without Ctrl, or Alt alone, makes system key messages. Ctrl+Alt gives ordinary ones. For
    // example, Alt held and F4 pressed gives WM_SYSKEYDOWN VK_F4 with bit 29 set, which
    // DefaultWindowProc turns into SC_CLOSE.
    const bool system = (alt && !ctrl) || in.virtualKey == VK_MENU;
    // The repeat count is always 1. A repeat or a release sets the previous-down bit, and a
    // release also sets the transition bit.
    uint32_t flags = 1;
    if (alt) flags |= kAltContext;
    if (in.repeat || !in.down) flags |= kPreviousDown;
    if (!in.down) flags |= kTransitionUp;
    // The flags pass through int32_t so that bit 31 is sign-extended into the wider lParam.
    const intptr_t lParam = static_cast<intptr_t>(static_cast<int32_t>(flags));
    const uint32_t message = in.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Push(queue, target, message, static_cast<uintptr_t>(in.virtualKey), lParam);
    if (!in.down) return;
    // Characters are made only on presses. Without Alt only control characters come from keys,
    // since printable text arrives through Text. Alt with a letter or digit gives WM_SYSCHAR,
    // lowercase unless Shift is held, so Alt+A gives 'a' and Alt+Shift+A gives 'A'.
    if (!system) {
        if (const wchar_t c = ControlCharacter(in.virtualKey, ctrl)) Push(queue, target, WM_CHAR, c, lParam);
    } else if ((in.virtualKey >= 'A' && in.virtualKey <= 'Z') || (in.virtualKey >= '0' && in.virtualKey <= '9')) {
        const bool upper = session.keys[VK_SHIFT];
        const int c = (in.virtualKey >= 'A' && !upper) ? in.virtualKey - 'A' + 'a' : in.virtualKey;
        Push(queue, target, WM_SYSCHAR, static_cast<uintptr_t>(c), lParam);
    }
}

// One WM_CHAR is pushed per UTF-16 unit, with lParam 1. A character above 0xFFFF arrives as two
// messages.
void InputRouter::RouteText(const RawInput& in, ThreadQueue& queue) {
    const WindowHandle target = KeyboardTarget();
    if (!target) return;
    std::u16string units;
    for (wchar_t c : in.text) AppendUtf16(units, c);
    for (char16_t unit : units) Push(queue, target, WM_CHAR, unit, 1);
}

// Start and end messages bracket the composition. Empty text ends a composition only if one was
// started. The WM_IME_STARTCOMPOSITION handler may destroy the target, so it is checked again. The
// CompositionText lives on the stack, so its pointer is valid only during the send.
void InputRouter::RouteComposition(const RawInput& in) {
    DisplaySession& session = Session();
    const WindowHandle target = KeyboardTarget();
    if (!target) return;
    if (in.text.empty()) {
        if (session.composing) {
            session.composing = false;
            SendWindowMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
        }
        return;
    }
    if (!session.composing) {
        session.composing = true;
        SendWindowMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    CompositionText text{in.text, in.caret};
    if (Live(target)) SendWindowMessage(target, WM_IME_COMPOSITION, 0, reinterpret_cast<intptr_t>(&text));
}

// A close request is posted as SC_CLOSE only if the surface accepts input. A minimise change is
// reported as a resize without a move. Gaining focus activates without raising, and losing it
// deactivates only if this surface is the active one. The end of a move or resize loop clears the
// left button, since its release is never reported as a MouseButton.
void InputRouter::RouteDesktop(const RawInput& in, ThreadQueue& queue) {
    DisplaySession& session = Session();
    if (!Live(in.surface)) return;
    switch (in.kind) {
    case RawInput::Kind::CloseRequested:
        if (AcceptsInput(in.surface)) Push(queue, in.surface, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case RawInput::Kind::Placement:
        NotifyPlacement(in.surface, in.moved, in.resized, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case RawInput::Kind::Minimized:
        NotifyPlacement(in.surface, false, true, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case RawInput::Kind::Focus:
        if (in.down && AcceptsInput(in.surface)) ActivateTopLevel(in.surface, WA_ACTIVE, false);
        else if (!in.down && session.active == in.surface) DeactivateAll();
        break;
    case RawInput::Kind::MoveSizeLoop:
        if (!in.down) session.keys[VK_LBUTTON] = false;
        SendWindowMessage(in.surface, in.down ? WM_ENTERSIZEMOVE : WM_EXITSIZEMOVE, 0, 0);
        break;
    default: break;
    }
}

}  // namespace platform::windowing
