#pragma once
// Windows, message queues, timers, input state and the screen, in the terms
// of the Windows window manager: the message numbers, hit-test codes, styles
// and show commands keep their Windows values and meanings, so the framework
// above handles WM_CLOSE, WM_TIMER or WM_NCHITTEST exactly as a Windows
// program would. Function names differ from the Windows ones on purpose (the
// Windows headers define those names as macros).
//
// Threads: a window belongs to the thread that created it and every call on
// it happens on that thread, except PostWindowMessage and IsWindowAlive,
// which any thread may call. Each thread has its own queue (PostThreadQuit
// and GetThreadMessage work on the calling thread's).
// Windows are created on the display thread (the one that opened the
// display); other threads have queues for posted and quit messages only.
//
// The display behind the windows is chosen once per process by OpenDisplay:
// on Linux "headless" (a virtual screen in memory, platform/HeadlessScreen.h)
// or "sdl" (a real desktop); on Windows "win32", the system's own window
// manager, whose desktop HeadlessScreen.h then drives and captures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- message numbers ------------------------------------------------------
#ifndef WM_NULL
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_CONTEXTMENU 0x007B
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SETMARGINS 0x00D3
#define EM_LIMITTEXT 0x00C5
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_SETREADONLY 0x00CF
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_USER 0x0400
#define WM_APP 0x8000
// Messages reflected by a parent to the native child that sent them.
#define OCM__BASE (WM_USER + 0x1C00)

// Edit notifications (high word of WM_COMMAND's wParam).
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

// Hit-test codes.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17

// System commands.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// Styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_LAYERED 0x00080000u
#define WS_EX_NOACTIVATE 0x08000000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_PASSWORD 0x0020u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_NUMBER 0x2000u
#define CS_DBLCLKS 0x0008u

// Show commands and WM_SIZE kinds.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// SetWindowPosition flags.
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

// Activation.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define MA_ACTIVATE 1
#define MA_NOACTIVATE 3

// Mouse tracking.
#define TME_HOVER 0x00000001u
#define TME_LEAVE 0x00000002u
#define HOVER_DEFAULT 0xFFFFFFFFu

// Mouse key state (wParam of mouse messages).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F4 0x73

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))
#define ERROR_CLASS_ALREADY_EXISTS 1410
#endif

namespace platform {

struct NativeWindow;  // opaque: the window record of the platform
using WindowHandle = NativeWindow*;

struct WinPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const WinPoint&, const WinPoint&) = default;
};
struct WinSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const WinSize&, const WinSize&) = default;
};
// Right and bottom are exclusive.
struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(WinPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const WinRect&, const WinRect&) = default;
};

// Packing helpers for wParam / lParam, as on Windows.
constexpr intptr_t MakeLParam(int low, int high) {
    return static_cast<intptr_t>(
        static_cast<int32_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF)));
}
constexpr int LowWord(uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
constexpr int HighWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
// Signed coordinates from a mouse message's lParam.
constexpr int PointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
constexpr int PointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

enum class CursorShape { Arrow, Hand, IBeam, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll };

struct WindowClassInfo {
    std::wstring name;
    WindowProc proc = nullptr;
    uint32_t style = 0;  // CS_DBLCLKS: double clicks arrive as WM_LBUTTONDBLCLK
    CursorShape cursor = CursorShape::Arrow;
    // Set by GetWindowClassInfo for a class of the system's own (Windows):
    // a class registered from this info derives from it and keeps the
    // storage its procedure needs. 0 otherwise; ignored elsewhere.
    int systemBase = 0;
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CreateStruct {
    void* createParams = nullptr;
    WindowHandle parent = nullptr;  // parent (child) or owner (top-level)
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::wstring_view title;
    std::wstring_view className;
};

// lParam of WM_GETMINMAXINFO.
struct MinMaxInfo {
    WinPoint maxSize;
    WinPoint maxPosition;
    WinPoint minTrackSize;
    WinPoint maxTrackSize;
};

// lParam of WM_WINDOWPOSCHANGED: the new placement (parent-client
// coordinates for a child, screen coordinates otherwise) and the SWP_* flags
// of the change.
struct WindowPosInfo {
    WindowHandle window = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t flags = 0;
};

struct WindowMessage {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;
    WinPoint pt;  // cursor position (screen) when the message was queued
};

// A read-only view of 32-bit premultiplied ARGB pixels (0xAARRGGBB in
// native byte order), top-down rows.
struct PixelView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
};

// lParam of WM_IME_COMPOSITION (sent, never posted): the input method's
// uncommitted text and the caret inside it. Committed text arrives as WM_CHAR.
struct CompositionText {
    std::wstring text;
    int caret = 0;
};

// ---- display --------------------------------------------------------------
// Opens the display named by ZX_DISPLAY ("headless" or "sdl"; default sdl;
// on Windows only "win32", the default) on the calling thread, which becomes
// the display thread. False, with a
// one-line reason, when it cannot be opened. A second call returns true.
bool OpenDisplay(std::string& error);
// Opens the given display kind regardless of ZX_DISPLAY (tests, tools).
bool OpenDisplay(std::string_view kind, std::string& error);
// Destroys every remaining window and closes the display.
void CloseDisplay();
bool IsDisplayOpen();
// "headless", "sdl", "win32", or empty when none is open.
std::string DisplayName();
// Per-pixel-alpha layered windows (WS_EX_LAYERED + UpdateLayeredPixels).
bool SupportsLayeredWindows();
// Whether the desktop tells a program where its top-level windows are and
// lets it place them. False on Wayland: the compositor places every
// window, and window rectangles and the screen coordinates derived from
// them are only the program's own idea (their size is right, their
// position is not). True with no display open.
bool WindowPositionsKnown();
WinSize GetScreenSize();
// The work area of the monitor that holds the window (or the primary one).
WinRect GetWorkArea(WindowHandle window = nullptr);

// ---- classes and windows --------------------------------------------------
// False when the name is taken (LastWindowError() is then
// ERROR_CLASS_ALREADY_EXISTS) or the class has no procedure.
bool RegisterWindowClass(const WindowClassInfo& info);
bool GetWindowClassInfo(std::wstring_view name, WindowClassInfo& out);
uint32_t LastWindowError();

// Style WS_CHILD makes a child of `parent` (coordinates relative to its
// client area); otherwise `parent` is the owner of a top-level window
// (screen coordinates; CW_USEDEFAULT picks a position and size). Sends
// WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE; a window whose WM_NCCREATE
// answers 0 or WM_CREATE answers -1 is destroyed and null returned.
WindowHandle CreateNativeWindow(uint32_t exStyle, std::wstring_view className, std::wstring_view title, uint32_t style,
                                int x, int y, int cx, int cy, WindowHandle parent, void* createParams);
// Destroys the window, its children and the windows it owns (WM_DESTROY,
// then WM_NCDESTROY as the last message). Safe on a handle already gone.
bool DestroyNativeWindow(WindowHandle window);
// True while the handle names a live window (handles are never reused).
bool IsWindowAlive(WindowHandle window);
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t CallWindowProcedure(WindowProc proc, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Replaces the window's procedure (subclassing); returns the previous one.
WindowProc SetWindowProcedure(WindowHandle window, WindowProc proc);
WindowProc GetWindowProcedure(WindowHandle window);
void* GetWindowUserData(WindowHandle window);
void SetWindowUserData(WindowHandle window, void* data);
bool SetWindowProperty(WindowHandle window, std::wstring_view name, void* value);
void* GetWindowProperty(WindowHandle window, std::wstring_view name);
void* RemoveWindowProperty(WindowHandle window, std::wstring_view name);
std::wstring GetWindowClassName(WindowHandle window);
std::wstring GetWindowTitle(WindowHandle window);
bool SetWindowTitle(WindowHandle window, std::wstring_view title);
uint32_t GetWindowStyle(WindowHandle window);
uint32_t SetWindowStyle(WindowHandle window, uint32_t style);  // returns the old style
uint32_t GetWindowExStyle(WindowHandle window);
uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle);
WindowHandle GetParentWindow(WindowHandle window);  // a child's parent, else null
WindowHandle GetOwnerWindow(WindowHandle window);   // a top-level window's owner, else null
// Top-level windows of the calling thread, topmost first.
std::vector<WindowHandle> GetTopLevelWindows();
std::vector<WindowHandle> GetChildWindows(WindowHandle window);

// ---- placement and state --------------------------------------------------
bool ShowNativeWindow(WindowHandle window, int command);  // SW_*; true when it was visible before
bool IsWindowVisible(WindowHandle window);                // visible itself and every ancestor
bool IsWindowMinimized(WindowHandle window);
bool IsWindowMaximized(WindowHandle window);
bool EnableNativeWindow(WindowHandle window, bool enable);  // true when it was disabled before
bool IsWindowEnabled(WindowHandle window);
// Sends WM_WINDOWPOSCHANGED, WM_MOVE and WM_SIZE as they apply.
bool SetWindowPosition(WindowHandle window, int x, int y, int cx, int cy, uint32_t flags);
bool RaiseWindow(WindowHandle window);  // top of its z-order band, no activation
// Keeps a top-level window directly below `reference` in the stacking order
// from now on, even when `reference` owns it (a drop shadow under its
// window); null ends that. No activation.
bool PlaceWindowBelow(WindowHandle window, WindowHandle reference);
WinRect GetWindowRectangle(WindowHandle window);  // screen coordinates
WinRect GetClientRectangle(WindowHandle window);  // (0, 0, width, height)
WinPoint ClientToScreenPoint(WindowHandle window, WinPoint point);
WinPoint ScreenToClientPoint(WindowHandle window, WinPoint point);
// Round-rectangle window shape (CreateRoundRectRgn + SetWindowRgn); an
// empty rectangle removes the shape.
bool SetWindowRoundRegion(WindowHandle window, const WinRect& rect, int ellipseWidth, int ellipseHeight);
struct WindowRegion {
    bool isSet = false;
    WinRect rect;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
};
WindowRegion GetWindowRegion(WindowHandle window);
// Row spans [left, right) of a round-rectangle region of width x height,
// one per row (a row outside the shape has left == right).
std::vector<std::pair<int, int>> RoundRegionSpans(const WindowRegion& region, int width, int height);
// The window icon, from 32-bit premultiplied pixels.
bool SetWindowIconPixels(WindowHandle window, const PixelView& pixels);
// Keeps a prompt above its owner in the desktop's stacking (a hint).
bool SetModalFor(WindowHandle window, WindowHandle owner);

// ---- activation, focus, capture, cursor -----------------------------------
WindowHandle SetKeyboardFocus(WindowHandle window);  // returns the previous focus window
WindowHandle GetKeyboardFocus();
bool SetForegroundWindow(WindowHandle window);
WindowHandle GetForegroundWindow();
WindowHandle GetActiveWindow();
WindowHandle SetMouseCapture(WindowHandle window);
bool ReleaseMouseCapture();
WindowHandle GetMouseCapture();
// TrackMouseEvent: one WM_MOUSEHOVER after the pointer rests hoverMs (or
// HOVER_DEFAULT = 400 ms) and/or one WM_MOUSELEAVE when it leaves the
// client area; both disarm after firing.
bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs);
// GetKeyState: the high bit (0x8000) set while the key is down.
int16_t GetKeyStateOf(int virtualKey);
WinPoint GetCursorPosition();  // screen coordinates
void SetCursorShape(CursorShape shape);
CursorShape GetCursorShape();

// ---- messages ---------------------------------------------------------------
// Waits for the next message of the calling thread's queue; false when it is
// WM_QUIT (its exit code in wParam). Timers, painting and display input are
// produced while waiting, as on Windows: posted messages first, then input,
// then WM_PAINT for windows with an update region, then WM_TIMER.
bool GetThreadMessage(WindowMessage& out);
// Like GetThreadMessage without waiting; false when nothing is pending.
bool PeekThreadMessage(WindowMessage& out, bool remove = true);
// Any thread. False when the window is gone.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The calling thread's queue gets WM_QUIT once the messages before it are read.
void PostThreadQuit(int exitCode);
// Calls the window's procedure at once (the window's own thread only).
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Key messages to characters: a no-op here (the display delivers WM_CHAR
// from its text input); kept so message loops read as on Windows.
void TranslateWindowMessage(const WindowMessage& message);
intptr_t DispatchWindowMessage(const WindowMessage& message);
// Processes every pending message of the calling thread, then returns, so
// a short wait on a window thread keeps its windows painted. False when a
// WM_QUIT was met (it is re-posted).
bool PumpPendingMessages();

// ---- timers -----------------------------------------------------------------
// Starts or restarts (same window and id) a timer that posts WM_TIMER with
// wParam = id every `elapseMs`. Returns the id, 0 on failure.
uintptr_t SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs);
bool KillWindowTimer(WindowHandle window, uintptr_t id);

// ---- painting ---------------------------------------------------------------
// Adds to the update region (null rect = the whole client area).
bool InvalidateWindowRect(WindowHandle window, const WinRect* rect);
// False when the update region is empty.
bool GetWindowUpdateRect(WindowHandle window, WinRect& out);
// Empties the update region (what BeginPaint does); returns what it held.
WinRect BeginWindowPaint(WindowHandle window);
// Gives the display the window's client pixels (the whole client area,
// `dirty` being the part that changed). Children are drawn over their
// parent by the platform.
bool PresentWindowPixels(WindowHandle window, const PixelView& pixels, const WinRect& dirty);
// Layered windows (WS_EX_LAYERED): the window's whole image with per-pixel
// alpha, placed with its top-left corner at `screenPosition`, resized to the
// image. False when layered windows are not supported.
bool UpdateLayeredPixels(WindowHandle window, WinPoint screenPosition, const PixelView& pixels, uint8_t alpha = 255);

// ---- text input and clipboard ---------------------------------------------
// Starts or stops text input (and the input method) for a focused window;
// `caret` (client coordinates) places the input method's candidate list.
void StartTextInput(WindowHandle window, const WinRect& caret);
void StopTextInput(WindowHandle window);
bool SetClipboardText(std::wstring_view text);
std::wstring GetClipboardText();

// ---- the native edit's colours ----------------------------------------------
// wParam of WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC, which a native edit sends
// its parent before it paints, names the edit's drawing (on Windows its
// device context). Whoever answers starts from the defaults, picks the
// colours and returns what AnswerEditColors returns. Colours are 0xAARRGGBB.
struct EditColors {
    uint32_t text = 0xFF000000;
    uint32_t background = 0xFFFFFFFF;
};
EditColors DefaultEditColors(uintptr_t context);
intptr_t AnswerEditColors(uintptr_t context, const EditColors& colors);

}  // namespace platform
