// Creation and destruction, procedures, user data, properties, names,
// styles and the window tree.
#include "platform/win32/window/WindowRecord.h"

#include <algorithm>
#include <utility>

namespace platform {

using namespace win32;

WindowHandle CreateNativeWindow(uint32_t exStyle, std::wstring_view className, std::wstring_view title, uint32_t style,
                                int x, int y, int cx, int cy, WindowHandle parent, void* createParams) {
    // Both views are copied into strings because the system wants null-terminated text.
    const std::wstring cls(className), text(title);
    HWND window = CreateWindowExW(exStyle, cls.c_str(), text.c_str(), style, x, y, cx, cy, ToHwnd(parent), nullptr,
                                  GetModuleHandleW(nullptr), createParams);
    // A procedure that refuses creation leaves no error code, as here.
    SetLastWindowError(window ? 0 : GetLastError());
    return FromHwnd(window);
}

bool DestroyNativeWindow(WindowHandle window) {
    // A null or already-destroyed handle returns false without calling DestroyWindow.
    if (!window || !IsWindow(ToHwnd(window))) return false;
    return DestroyWindow(ToHwnd(window)) != FALSE;
}

bool IsWindowAlive(WindowHandle window) { return window && IsWindow(ToHwnd(window)); }

// Returns the previous procedure so a caller can chain to it. If the window has no record or proc
// is null, nothing changes and null is returned.
WindowProc SetWindowProcedure(WindowHandle window, WindowProc proc) {
    WindowRecord* record = FindRecord(ToHwnd(window));
    if (!record || !proc) return nullptr;
    return std::exchange(record->proc, proc);
}

WindowProc GetWindowProcedure(WindowHandle window) {
    const WindowRecord* record = FindRecord(ToHwnd(window));
    return record ? record->proc : nullptr;
}

void* GetWindowUserData(WindowHandle window) {
    const WindowRecord* record = FindRecord(ToHwnd(window));
    return record ? record->userData : nullptr;
}

void SetWindowUserData(WindowHandle window, void* data) {
    // A window without a record, such as one of the system's own, silently keeps no data.
    if (WindowRecord* record = FindRecord(ToHwnd(window))) record->userData = data;
}

bool SetWindowProperty(WindowHandle window, std::wstring_view name, void* value) {
    const std::wstring key(name);
    // Properties live on the system window itself, keyed by name, so they work on any window,
    // including ones without a record.
    return SetPropW(ToHwnd(window), key.c_str(), value) != FALSE;
}

void* GetWindowProperty(WindowHandle window, std::wstring_view name) {
    const std::wstring key(name);
    // A null handle yields null without asking the system.
    return window ? GetPropW(ToHwnd(window), key.c_str()) : nullptr;
}

void* RemoveWindowProperty(WindowHandle window, std::wstring_view name) {
    const std::wstring key(name);
    return window ? RemovePropW(ToHwnd(window), key.c_str()) : nullptr;
}

std::wstring GetWindowClassName(WindowHandle window) {
    // 257 holds the longest class name, 256 characters, plus its terminator.
    wchar_t name[257] = {};
    const int n = GetClassNameW(ToHwnd(window), name, 257);
    // GetClassNameW returns 0 on failure, which gives an empty string; std::max keeps a negative
    // count from reaching the size.
    return std::wstring(name, static_cast<size_t>(std::max(n, 0)));
}

std::wstring GetWindowTitle(WindowHandle window) {
    // The reported length is an upper bound on the text. The string is later cut to what
    // GetWindowTextW actually copied.
    const int length = GetWindowTextLengthW(ToHwnd(window));
    if (length <= 0) return {};
    // The extra character leaves room for the terminator that GetWindowTextW writes.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(ToHwnd(window), text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

bool SetWindowTitle(WindowHandle window, std::wstring_view title) {
    const std::wstring text(title);
    return SetWindowTextW(ToHwnd(window), text.c_str()) != FALSE;
}

uint32_t GetWindowStyle(WindowHandle window) {
    return static_cast<uint32_t>(GetWindowLongPtrW(ToHwnd(window), GWL_STYLE));
}

uint32_t SetWindowStyle(WindowHandle window, uint32_t style) {
    // Returns the previous style, as SetWindowLongPtrW does.
    return static_cast<uint32_t>(SetWindowLongPtrW(ToHwnd(window), GWL_STYLE, static_cast<LONG>(style)));
}

uint32_t GetWindowExStyle(WindowHandle window) {
    return static_cast<uint32_t>(GetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE));
}

uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
    return static_cast<uint32_t>(SetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE, static_cast<LONG>(exStyle)));
}

WindowHandle GetParentWindow(WindowHandle window) {
    // Only a child window has a parent here. For a top-level window GA_PARENT would give the
    // desktop, so null is returned instead.
    if (!window || !(GetWindowStyle(window) & WS_CHILD)) return nullptr;
    return FromHwnd(GetAncestor(ToHwnd(window), GA_PARENT));
}

WindowHandle GetOwnerWindow(WindowHandle window) {
    // The reverse rule: only a top-level window has an owner, and a child's owner is never asked
    // for.
    if (!window || (GetWindowStyle(window) & WS_CHILD)) return nullptr;
    return FromHwnd(GetWindow(ToHwnd(window), GW_OWNER));
}

namespace {

// Carries the id of the thread that makes the search, taken when the object is built, and collects
// the matching handles.
struct TopLevelSearch {
    DWORD thread = GetCurrentThreadId();
    std::vector<WindowHandle> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    // A window is kept only if it belongs to this thread and has a record, meaning it went through
    // the trampoline.
    if (GetWindowThreadProcessId(window, nullptr) == search->thread && FindRecord(window))
        search->found.push_back(FromHwnd(window));
    // TRUE keeps the enumeration going over every top-level window.
    return TRUE;
}

}  // namespace

std::vector<WindowHandle> GetTopLevelWindows() {
    // In stacking order, topmost first; only windows made through this
    // interface (the system gives every thread windows of its own).
    TopLevelSearch search;
    EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<WindowHandle> GetChildWindows(WindowHandle window) {
    // Bottom of the sibling order first, as the portable window manager
    // keeps them.
    std::vector<WindowHandle> children;
    // GW_CHILD gives the child at the top of the Z order and GW_HWNDNEXT walks downward. The list
    // is top-first until it is reversed.
    for (HWND child = GetWindow(ToHwnd(window), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(FromHwnd(child));
    std::reverse(children.begin(), children.end());
    return children;
}

}  // namespace platform
