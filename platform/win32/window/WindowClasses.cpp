// Window classes: the framework's own, registered with the common system
// procedure, and the system's (such as "Edit"), whose procedures reach the
// framework through a small fixed set of entry points so that a class may
// derive from them (superclassing) and call them as its base.
#include "platform/win32/window/WindowRecord.h"

#include "platform/Text.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace platform {
namespace win32 {
namespace {

thread_local uint32_t t_lastError = 0;

// A system class met through GetWindowClassInfo.
struct SystemClass {
    std::wstring name;  // folded, to find it again
    WNDCLASSEXW info{};
};
constexpr size_t kSystemSlots = 8;
// Slots are written once, under the lock, and then published by the count:
// the procedures of system classes read them on every message, unlocked.
std::array<SystemClass, kSystemSlots> g_systemClasses;
std::atomic<size_t> g_systemCount{0};
std::mutex g_systemLock;

const SystemClass* SystemSlot(size_t index) {
    return index < g_systemCount.load(std::memory_order_acquire) ? &g_systemClasses[index] : nullptr;
}

// The framework-side face of a system class's procedure: the system's
// structures are given back to it, and its answers copied out again.
template <size_t N>
intptr_t SystemProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const SystemClass* cls = SystemSlot(N);
    if (!cls) return DefaultWindowProc(window, message, wParam, lParam);
    const LPARAM native = NativeLParam(message, lParam);
    const LRESULT result = CallWindowProcW(cls->info.lpfnWndProc, ToHwnd(window), message, wParam, native);
    FinishNative(message, lParam, native);
    return result;
}

template <size_t... I>
constexpr std::array<WindowProc, sizeof...(I)> MakeEntryPoints(std::index_sequence<I...>) {
    return {&SystemProcedure<I>...};
}
constexpr std::array<WindowProc, kSystemSlots> kEntryPoints = MakeEntryPoints(std::make_index_sequence<kSystemSlots>());

// The slot of a system class (found or added), or -1.
int FindOrAddSystemClass(std::wstring_view name, const WNDCLASSEXW& info) {
    std::lock_guard<std::mutex> lock(g_systemLock);
    const std::wstring folded = FoldCase(name);
    const size_t count = g_systemCount.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        if (g_systemClasses[i].name == folded) return static_cast<int>(i);
    if (count == kSystemSlots) return -1;
    g_systemClasses[count] = {folded, info};
    g_systemCount.store(count + 1, std::memory_order_release);
    return static_cast<int>(count);
}

CursorShape ShapeOf(HCURSOR cursor) {
    if (cursor == SystemCursor(CursorShape::IBeam)) return CursorShape::IBeam;
    if (cursor == SystemCursor(CursorShape::Hand)) return CursorShape::Hand;
    return CursorShape::Arrow;
}

}  // namespace

void SetLastWindowError(uint32_t error) { t_lastError = error; }

HCURSOR SystemCursor(CursorShape shape) {
    LPCWSTR id = IDC_ARROW;
    switch (shape) {
    case CursorShape::Arrow: id = IDC_ARROW; break;
    case CursorShape::Hand: id = IDC_HAND; break;
    case CursorShape::IBeam: id = IDC_IBEAM; break;
    case CursorShape::SizeWE: id = IDC_SIZEWE; break;
    case CursorShape::SizeNS: id = IDC_SIZENS; break;
    case CursorShape::SizeNWSE: id = IDC_SIZENWSE; break;
    case CursorShape::SizeNESW: id = IDC_SIZENESW; break;
    case CursorShape::SizeAll: id = IDC_SIZEALL; break;
    }
    return LoadCursorW(nullptr, id);
}

}  // namespace win32

using namespace win32;

uint32_t LastWindowError() { return t_lastError; }

bool RegisterWindowClass(const WindowClassInfo& info) {
    if (!info.proc || info.name.empty()) {
        SetLastWindowError(ERROR_INVALID_PARAMETER);
        return false;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = info.style;
    wc.lpfnWndProc = &WindowTrampoline;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = SystemCursor(info.cursor);
    wc.lpszClassName = info.name.c_str();
    // A class derived from a system class keeps the storage its procedure
    // expects with every window.
    if (info.systemBase > 0) {
        if (const SystemClass* base = SystemSlot(static_cast<size_t>(info.systemBase - 1))) {
            wc.cbClsExtra = base->info.cbClsExtra;
            wc.cbWndExtra = base->info.cbWndExtra;
            wc.hbrBackground = base->info.hbrBackground;
            wc.style |= base->info.style & ~CS_GLOBALCLASS;
        }
    }
    const ATOM atom = RegisterClassExW(&wc);
    if (!atom) {
        SetLastWindowError(GetLastError());
        return false;
    }
    RememberClassProcedure(atom, info.proc);
    SetLastWindowError(0);
    return true;
}

bool GetWindowClassInfo(std::wstring_view name, WindowClassInfo& out) {
    const std::wstring terminated(name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    ATOM atom = static_cast<ATOM>(GetClassInfoExW(GetModuleHandleW(nullptr), terminated.c_str(), &wc));
    if (!atom) atom = static_cast<ATOM>(GetClassInfoExW(nullptr, terminated.c_str(), &wc));
    if (!atom) {
        SetLastWindowError(GetLastError());
        return false;
    }
    out = WindowClassInfo{};
    out.name = terminated;
    out.style = wc.style & ~CS_GLOBALCLASS;
    out.cursor = ShapeOf(wc.hCursor);
    if (wc.lpfnWndProc == &WindowTrampoline) {
        out.proc = ClassProcedure(atom);
        return out.proc != nullptr;
    }
    const int slot = FindOrAddSystemClass(name, wc);
    if (slot < 0) {
        SetLastWindowError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    out.proc = kEntryPoints[static_cast<size_t>(slot)];
    out.systemBase = slot + 1;
    return true;
}

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const LPARAM native = NativeLParam(message, lParam);
    const LRESULT result = DefWindowProcW(ToHwnd(window), message, wParam, native);
    FinishNative(message, lParam, native);
    return result;
}

intptr_t CallWindowProcedure(WindowProc proc, WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    if (!proc) return DefaultWindowProc(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
}

}  // namespace platform
