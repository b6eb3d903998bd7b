#pragma once
// What the Windows half of the window interface keeps beside each window it
// created: the framework-side procedure (Window.h's calling convention,
// called from the one system procedure of every class registered here), the
// user data, the round shape asked for and, for a layered window, the last
// image given (for pictures of it). The record hangs on the window as a
// property and lives until WM_NCDESTROY has been handled.
#include "platform/Window.h"
#include "platform/win32/Win32.h"

#include <cstdint>
#include <vector>

namespace platform::win32 {

struct WindowRecord {
    WindowProc proc = nullptr;
    void* userData = nullptr;
    WindowRegion region;
    std::vector<uint32_t> layered;  // premultiplied ARGB, top-down
    int layeredWidth = 0;
    int layeredHeight = 0;
};

inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The record of a window made here, or null (a window of the system's own,
// or one already gone).
WindowRecord* FindRecord(HWND window);
// The system procedure of every class registered through this interface.
LRESULT CALLBACK WindowTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Framework procedure of a class registered here (by its atom), or null.
WindowProc ClassProcedure(ATOM atom);
void RememberClassProcedure(ATOM atom, WindowProc proc);
// The system cursor of a shape.
HCURSOR SystemCursor(CursorShape shape);

// Messages whose lParam the framework reads as its own structure
// (CreateStruct, MinMaxInfo, WindowPosInfo) are handed to procedures
// translated. A procedure that passes such a message on to the system (the
// default procedure, a system class it derives from) gets the system's
// structure back from here, with the framework's changes copied in; after
// that call, FinishNative copies the system's answer back.
LPARAM NativeLParam(UINT message, LPARAM lParam);
void FinishNative(UINT message, LPARAM framework, LPARAM native);

void SetLastWindowError(uint32_t error);

// WM_GETMINMAXINFO's structure in both forms.
void CopyMinMax(const MINMAXINFO& from, MinMaxInfo& to);
void CopyMinMax(const MinMaxInfo& from, MINMAXINFO& to);

// The thread's message in the interface's form, and back.
WindowMessage FromMsg(const MSG& msg);
MSG ToMsg(const WindowMessage& message);

}  // namespace platform::win32
