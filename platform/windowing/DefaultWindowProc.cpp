// What a window does with a message its procedure leaves to the system.
#include "platform/windowing/WindowInternals.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace windowing;

namespace {

// Border hits get sizing cursors and HTCLIENT gets the window's class cursor. Every other code,
// including caption, HTNOWHERE and HTERROR, gets the arrow.
CursorShape CursorForHit(int hit, CursorShape classCursor) {
    switch (hit) {
    case HTCLIENT: return classCursor;
    case HTLEFT:
    case HTRIGHT: return CursorShape::SizeWE;
    case HTTOP:
    case HTBOTTOM: return CursorShape::SizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return CursorShape::SizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return CursorShape::SizeNESW;
    default: return CursorShape::Arrow;
    }
}

// The parent's handler may destroy this window, so the record is looked up again before use. The
// hit code in the low word of lParam is read as int16_t so that negative codes stay negative and
// fall to the arrow.
intptr_t SetCursorDefault(WindowRecord& record, uintptr_t wParam, intptr_t lParam) {
    // The parent may decide first, as on Windows.
    if (record.parent && SendWindowMessage(record.parent, WM_SETCURSOR, wParam, lParam)) return 1;
    WindowRecord* self = Live(record.handle);
    if (!self) return 0;
    SetCursorShape(CursorForHit(static_cast<int16_t>(LowWord(static_cast<uintptr_t>(lParam))), self->classCursor));
    return 1;
}

// The low four bits of the command are masked off before matching. Unknown commands are ignored,
// and every command returns 0.
intptr_t SysCommandDefault(WindowHandle window, uintptr_t wParam) {
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendWindowMessage(window, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowNativeWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowNativeWindow(window, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowNativeWindow(window, SW_RESTORE); break;
    default: break;
    }
    return 0;
}

// Copies at most capacity - 1 characters and then a terminator, returning the count without the
// terminator. For example, the title "Hello" with capacity 4 gives "Hel" and returns 3. A null
// buffer or a capacity of 0 writes nothing and returns 0.
intptr_t GetTextDefault(const WindowRecord& record, uintptr_t capacity, intptr_t lParam) {
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    if (!buffer || capacity == 0) return 0;
    const size_t n = std::min<size_t>(record.title.size(), capacity - 1);
    std::copy_n(record.title.data(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<intptr_t>(n);
}

}  // namespace

// A dead window gets 0 for every message.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowRecord* record = Live(window);
    if (!record) return 0;
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyNativeWindow(window); return 0;
    case WM_SYSCOMMAND: return SysCommandDefault(window, wParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29)))
            SendWindowMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    // The whole window rectangle counts as client area. The default answer never reports a border
    // or a caption, so the sizing and caption paths start only when a window procedure answers
    // WM_NCHITTEST itself.
    case WM_NCHITTEST:
        return ScreenRect(*record).Contains(WinPoint{PointX(lParam), PointY(lParam)}) ? HTCLIENT : HTNOWHERE;
    // The nearest ancestor that gives a nonzero answer decides. If none does, the click activates.
    case WM_MOUSEACTIVATE:
        if (record->parent) {
            const intptr_t answer = SendWindowMessage(record->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer) return answer;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return SetCursorDefault(*record, wParam, lParam);
    case WM_GETTEXT: return GetTextDefault(*record, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<intptr_t>(record->title.size());
    // A null text pointer clears the title. Only a top-level window passes its title on to its
    // surface.
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        record->title = text ? std::wstring(text) : std::wstring();
        if (!record->IsChild() && Backend()) Backend()->SetSurfaceTitle(window, record->title);
        return 1;
    }
    case WM_PAINT: BeginWindowPaint(window); return 0;
    case WM_ACTIVATE:
        // An activated window takes the keyboard focus unless it holds it already.
        if (LowWord(wParam) != WA_INACTIVE && !record->minimized && !IsInTree(window, Session().focus))
            SetKeyboardFocus(window);
        return 0;
    case WM_RBUTTONUP: {
        // A right-button release becomes WM_CONTEXTMENU naming this window. The click point is
        // converted from client to screen coordinates.
        const WinPoint screen = ClientToScreenPoint(window, WinPoint{PointX(lParam), PointY(lParam)});
        SendWindowMessage(window, WM_CONTEXTMENU, reinterpret_cast<uintptr_t>(window), MakeLParam(screen.x, screen.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Unhandled by a child: its parent gets the chance.
        if (record->parent) return SendWindowMessage(record->parent, message, wParam, lParam);
        return 0;
    default: return 0;
    }
}

}  // namespace platform
