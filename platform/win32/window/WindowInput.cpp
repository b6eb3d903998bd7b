// Activation, focus, capture, mouse tracking, the keyboard state, the
// cursor, the input method's position and the clipboard.
#include "platform/win32/window/WindowRecord.h"

#include <imm.h>

#include <atomic>
#include <cstring>

#include "platform/SystemNameMacros.h"

namespace platform {

using namespace win32;

namespace {
// The shape last asked for through SetCursorShape. It is atomic so any thread may set or read it,
// and GetCursorShape falls back to it when the cursor shown matches none of the listed shapes.
std::atomic<CursorShape> g_cursorShape{CursorShape::Arrow};
}

WindowHandle SetKeyboardFocus(WindowHandle window) { return FromHwnd(SetFocus(ToHwnd(window))); }
WindowHandle GetKeyboardFocus() { return FromHwnd(GetFocus()); }
bool SetForegroundWindow(WindowHandle window) { return ::SetForegroundWindow(ToHwnd(window)) != FALSE; }
WindowHandle GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }
WindowHandle GetActiveWindow() { return FromHwnd(::GetActiveWindow()); }
WindowHandle SetMouseCapture(WindowHandle window) { return FromHwnd(SetCapture(ToHwnd(window))); }
bool ReleaseMouseCapture() { return ReleaseCapture() != FALSE; }
WindowHandle GetMouseCapture() { return FromHwnd(GetCapture()); }

// The flags go into dwFlags unchanged, so callers pass the system's TME_ values. hoverMs is the
// hover delay that TME_HOVER uses.
bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = flags;
    track.hwndTrack = ToHwnd(window);
    track.dwHoverTime = hoverMs;
    return TrackMouseEvent(&track) != FALSE;
}

// As GetKeyState reports it: a negative value (high bit set) means the key is down, and the low
// bit is its toggle state.
int16_t GetKeyStateOf(int virtualKey) { return GetKeyState(virtualKey); }

WinPoint GetCursorPosition() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

void SetCursorShape(CursorShape shape) {
    // Stored before the cursor is set, so a later GetCursorShape still has this shape to fall back
    // on.
    g_cursorShape = shape;
    SetCursor(SystemCursor(shape));
}

CursorShape GetCursorShape() {
    // The system's default procedure sets the class cursor itself, past
    // SetCursorShape: the cursor shown is the answer.
    const HCURSOR shown = GetCursor();
    // Each listed shape's system cursor is compared with the one shown. A null shown cursor
    // matches none of them, so the stored shape is returned.
    for (CursorShape shape : {CursorShape::Arrow, CursorShape::Hand, CursorShape::IBeam, CursorShape::SizeWE,
                              CursorShape::SizeNS, CursorShape::SizeNWSE, CursorShape::SizeNESW, CursorShape::SizeAll})
        if (shown && SystemCursor(shape) == shown) return shape;
    return g_cursorShape;
}

// The candidate list is placed at the caret's bottom-left corner, so it opens just under the
// caret, in the window's client coordinates.
void StartTextInput(WindowHandle window, const WinRect& caret) {
    // The system's edit runs the input method itself; a window of the
    // framework's own only places the candidate list at its caret.
    HIMC context = ImmGetContext(ToHwnd(window));
    // A window with no input context gets nothing placed.
    if (!context) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {caret.left, caret.bottom};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(ToHwnd(window), context);
}

void StopTextInput(WindowHandle) {}

bool SetClipboardText(std::wstring_view text) {
    // No owner window is given. Opening fails while another window holds the clipboard open, and
    // then nothing is changed.
    if (!OpenClipboard(nullptr)) return false;
    bool done = false;
    if (EmptyClipboard()) {
        // One extra wchar_t holds the terminator that CF_UNICODETEXT needs; for example, "hi"
        // takes (2 + 1) * 2 = 6 bytes.
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* target = GlobalLock(memory)) {
                std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
                static_cast<wchar_t*>(target)[text.size()] = L'\0';
                GlobalUnlock(memory);
                done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            if (!done) GlobalFree(memory);  // the clipboard owns it only once taken
        }
    }
    // Reached on every path after a successful open, so the clipboard is never left open.
    CloseClipboard();
    return done;
}

std::wstring GetClipboardText() {
    if (!OpenClipboard(nullptr)) return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The block may be larger than the text, and the text may lack a terminator. The scan
            // therefore stops at the first null or at the block's end, whichever comes first.
            const size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && chars[n]) ++n;
            text.assign(chars, n);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace platform
