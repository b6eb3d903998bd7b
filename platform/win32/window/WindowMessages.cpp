// The thread's message queue, sent and posted messages, and timers.
#include "platform/win32/window/WindowRecord.h"

namespace platform {

using namespace win32;

// GetMessageW returns 0 for WM_QUIT and -1 on error. A false result here means the loop should
// end, with out holding a quit message; for a real quit its wParam is the exit code.
bool GetThreadMessage(WindowMessage& out) {
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) {
        // A broken queue ends the loop as a quit would.
        out = WindowMessage{};
        out.message = WM_QUIT;
        return false;
    }
    out = FromMsg(msg);
    return got != 0;
}

bool PeekThreadMessage(WindowMessage& out, bool remove) {
    MSG msg{};
    // With remove false the message stays queued, so the next get or peek sees it again.
    if (!PeekMessageW(&msg, nullptr, 0, 0, remove ? PM_REMOVE : PM_NOREMOVE)) return false;
    out = FromMsg(msg);
    return true;
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // PostMessageW would treat a null window as the thread's own queue, so a null handle is
    // refused here.
    if (!window) return false;
    return PostMessageW(ToHwnd(window), message, wParam, lParam) != FALSE;
}

void PostThreadQuit(int exitCode) { PostQuitMessage(exitCode); }

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window) return 0;
    // The framework's own form of the structure goes out as the system's.
    if (message == WM_GETMINMAXINFO && lParam) {
        MINMAXINFO native{};
        CopyMinMax(*reinterpret_cast<const MinMaxInfo*>(lParam), native);
        const LRESULT result = SendMessageW(ToHwnd(window), message, wParam, reinterpret_cast<LPARAM>(&native));
        CopyMinMax(native, *reinterpret_cast<MinMaxInfo*>(lParam));
        return result;
    }
    return SendMessageW(ToHwnd(window), message, wParam, lParam);
}

void TranslateWindowMessage(const WindowMessage& message) {
    const MSG msg = ToMsg(message);
    TranslateMessage(&msg);
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
    const MSG msg = ToMsg(message);
    return DispatchMessageW(&msg);
}

// Drains the queue without waiting. True means the queue ran dry, and false means a quit was met.
bool PumpPendingMessages() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit is posted again with its exit code so the caller's outer loop sees it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

uintptr_t SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs) {
    // No callback is given, so the timer arrives as WM_TIMER messages. The result is the timer's
    // id, or 0 on failure.
    return SetTimer(ToHwnd(window), id, elapseMs, nullptr);
}

bool KillWindowTimer(WindowHandle window, uintptr_t id) { return KillTimer(ToHwnd(window), id) != FALSE; }

}  // namespace platform
