#pragma once
// The headless display: a virtual screen in memory on which the top-level
// windows (layered ones included) are composited in z-order, input injected
// by tests and tools, and pictures of the screen or of one window. Valid
// while the "headless" display is open (platform/Window.h); calls made
// otherwise do nothing and return false or an empty image.
//
// Injected input is queued and turned into window messages on the display
// thread by the next GetThreadMessage / PeekThreadMessage, as the real
// desktop's input would be; injecting is safe from any thread.
#include "platform/Window.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::headless {

// Default 1920 x 1080; the work area is the whole screen.
bool SetScreenSize(int width, int height);
// False makes the virtual screen stand for a desktop that keeps window
// positions to itself, as Wayland does: WindowPositionsKnown() answers
// false until this is undone or the display closes.
bool SetWindowPositionsKnown(bool known);

// Screen coordinates. Buttons: 1 left, 2 right, 3 middle.
bool InjectMouseMove(int x, int y);
bool InjectMouseButton(int button, bool down);
bool InjectMouseWheel(int delta);  // 120 per notch, positive away from the user
// A key by virtual-key code; a printable key also needs InjectText for its
// character, as a real keyboard layout would deliver it.
bool InjectKey(int virtualKey, bool down);
bool InjectText(std::wstring_view text);
// The input method's uncommitted text (empty ends the composition).
bool InjectComposition(std::wstring_view text, int caret);
// A desktop close request (the window manager's close button).
bool InjectCloseRequest(WindowHandle window);

// Convenience: move there, press and release the left button.
bool Click(int x, int y);
// Convenience: key down and up (with text for printable keys).
bool PressKey(int virtualKey);
bool TypeText(std::wstring_view text);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, top-down
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The whole virtual screen (opaque black background).
Image CaptureScreen();
// One top-level window as presented (a layered window: its layered image).
Image CaptureWindow(WindowHandle window);

}  // namespace platform::headless
