// Input for tests and tools, and pictures of the screen, on the Windows
// desktop: input goes through the system's input queue (SendInput), as a
// user's would, and pictures are read back from the screen and windows.
// The desktop's size is its own; the input method cannot be driven.
#include "platform/HeadlessScreen.h"

#include "platform/win32/window/WindowRecord.h"

#include <cstring>

namespace platform::headless {

using namespace win32;

namespace {

bool Send(INPUT input) { return SendInput(1, &input, sizeof(INPUT)) == 1; }

bool MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    return Send(input);
}

bool KeyInput(WORD virtualKey, WORD scan, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return Send(input);
}

// Absolute coordinates in the 0..65535 range that land on pixel `v` of a
// screen `size` pixels long.
LONG Normalised(int v, int size) {
    if (size <= 0) return 0;
    return static_cast<LONG>((static_cast<long long>(v) * 65536 + size - 1) / size);
}

// Copies an area of a device context into an image (opaque pixels).
Image Grab(HDC source, int x, int y, int width, int height) {
    Image image;
    if (!source || width <= 0 || height <= 0) return image;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY)) {
            GdiFlush();
            image.width = width;
            image.height = height;
            image.pixels.assign(static_cast<const uint32_t*>(bits),
                                static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
            for (uint32_t& p : image.pixels) p |= 0xFF000000u;
        }
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    return image;
}

}  // namespace

bool SetScreenSize(int width, int height) {
    return width == GetSystemMetrics(SM_CXSCREEN) && height == GetSystemMetrics(SM_CYSCREEN);
}

bool SetWindowPositionsKnown(bool known) { return known; }

bool InjectMouseMove(int x, int y) {
    return MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Normalised(x, GetSystemMetrics(SM_CXSCREEN)),
                      Normalised(y, GetSystemMetrics(SM_CYSCREEN)));
}

bool InjectMouseButton(int button, bool down) {
    switch (button) {
    case 1: return MouseInput(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    case 2: return MouseInput(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    case 3: return MouseInput(down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP);
    default: return false;
    }
}

bool InjectMouseWheel(int delta) { return MouseInput(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(delta)); }

bool InjectKey(int virtualKey, bool down) {
    if (virtualKey <= 0 || virtualKey > 255) return false;
    const WORD scan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
    return KeyInput(static_cast<WORD>(virtualKey), scan, down ? 0 : KEYEVENTF_KEYUP);
}

bool InjectText(std::wstring_view text) {
    for (wchar_t c : text) {
        if (!KeyInput(0, static_cast<WORD>(c), KEYEVENTF_UNICODE) ||
            !KeyInput(0, static_cast<WORD>(c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP))
            return false;
    }
    return true;
}

// The system's input method takes its text from the keyboard only.
bool InjectComposition(std::wstring_view, int) { return false; }

bool InjectCloseRequest(WindowHandle window) {
    return window && PostMessageW(ToHwnd(window), WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

bool Click(int x, int y) { return InjectMouseMove(x, y) && InjectMouseButton(1, true) && InjectMouseButton(1, false); }

// The system turns the key into its character (TranslateMessage), as the
// keyboard layout gives it.
bool PressKey(int virtualKey) { return InjectKey(virtualKey, true) && InjectKey(virtualKey, false); }

bool TypeText(std::wstring_view text) { return InjectText(text); }

Image CaptureScreen() {
    HDC screen = GetDC(nullptr);
    Image image = Grab(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ReleaseDC(nullptr, screen);
    return image;
}

Image CaptureWindow(WindowHandle window) {
    Image image;
    if (!window || !IsWindow(ToHwnd(window))) return image;
    // A layered window is its last image, with its own alpha.
    if (const WindowRecord* record = FindRecord(ToHwnd(window)); record && !record->layered.empty()) {
        image.width = record->layeredWidth;
        image.height = record->layeredHeight;
        image.pixels = record->layered;
        return image;
    }
    RECT r{};
    GetWindowRect(ToHwnd(window), &r);
    HDC dc = GetWindowDC(ToHwnd(window));
    image = Grab(dc, 0, 0, r.right - r.left, r.bottom - r.top);
    ReleaseDC(ToHwnd(window), dc);
    return image;
}

}  // namespace platform::headless
