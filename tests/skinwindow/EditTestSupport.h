#pragma once
// Shared by the edit window tests: the headless display, a message pump
// that runs what the program's loop runs, key chords, and reading pixels
// of one child window out of a screen capture.
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace EditTest {

// Opens the headless display once per process and registers the edit
// classes; false with a reason printed when the display cannot be opened.
bool EnsureDisplay();

// Dispatches everything pending (input, posted messages, paints, due
// timers) as the program's message loop would, manager translation
// included.
void Pump();
// Pumps for at least `ms` milliseconds (timers need real time).
void PumpFor(int ms);

// Presses a key while the modifiers are held, then releases all.
void Chord(const std::vector<int>& modifiers, int key);
inline void Press(int key) { Chord({}, key); }
void Type(std::wstring_view text);

std::wstring TextOf(platform::WindowHandle edit);
// EM_GETSEL as (start, end).
std::pair<uint32_t, uint32_t> SelectionOf(platform::WindowHandle edit);

// The screen point of a client point of a window.
platform::WinPoint ScreenPoint(platform::WindowHandle window, int x, int y);
void ClickAt(platform::WindowHandle window, int x, int y);

// The pixels of a window's client area as composed on the screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
    // Leftmost and rightmost columns holding a pixel other than
    // `background`; -1 when none.
    std::pair<int, int> InkSpan(uint32_t background) const;
    // The first column with at least `length` vertically adjacent pixels of
    // exactly `color` (a caret is one); -1 when none.
    int ColumnWithRun(uint32_t color, int length) const;
    // The longest horizontal run of exactly `color` in any row.
    int LongestRowRun(uint32_t color) const;
};
Picture Capture(platform::WindowHandle window);

}  // namespace EditTest
