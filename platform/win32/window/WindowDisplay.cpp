// The desktop as the window interface's display: always there on Windows,
// once a window can be made on it (a Wine with no X server cannot).
#include "platform/win32/window/WindowRecord.h"

#include "platform/Text.h"

#include <atomic>
#include <cstdlib>

namespace platform {

using namespace win32;

namespace {

constexpr char kDisplayName[] = "win32";
std::atomic<bool> g_open{false};

// Whether the system can make a window at all.
bool ProbeDesktop(std::string& error) {
    HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (!probe) {
        const DWORD code = GetLastError();
        error = "the system cannot create a window here: no desktop is available";
        if (code) error += " (error " + std::to_string(code) + ")";
        return false;
    }
    DestroyWindow(probe);
    return true;
}

}  // namespace

bool OpenDisplay(std::string& error) {
    // ZX_DISPLAY picks among the Linux displays; here there is the desktop.
    const char* kind = std::getenv("ZX_DISPLAY");
    if (kind && *kind && std::string_view(kind) != kDisplayName) {
        error = std::string("display \"") + kind + "\" does not exist in the Windows build (it has \"win32\")";
        return false;
    }
    return OpenDisplay(kDisplayName, error);
}

bool OpenDisplay(std::string_view kind, std::string& error) {
    if (kind != kDisplayName) {
        error = "display \"" + std::string(kind) + "\" does not exist in the Windows build (it has \"win32\")";
        return false;
    }
    if (g_open) return true;
    if (!ProbeDesktop(error)) return false;
    g_open = true;
    return true;
}

void CloseDisplay() {
    if (!g_open) return;
    for (WindowHandle window : GetTopLevelWindows()) DestroyNativeWindow(window);
    g_open = false;
}

bool IsDisplayOpen() { return g_open; }
std::string DisplayName() { return g_open ? kDisplayName : std::string(); }
bool SupportsLayeredWindows() { return true; }
bool WindowPositionsKnown() { return true; }

}  // namespace platform
