/*
 * Drives edit-window tests on the headless display; EnsureDisplay must succeed first, because it
 * opens the display and installs CEditWnd. The input helpers inject keys, text or clicks and then
 * call Pump, which drains the thread's queue as the program's loop does: each message goes to the
 * managers first and is translated and dispatched only if no manager took it. TextOf and
 * SelectionOf read a native edit back through its own messages. Capture cuts a window's client
 * area out of a full-screen capture as a Picture, whose scans look for exact colours by column or
 * row.
 */
#include "EditTestSupport.h"

#include "TestEnvironment.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/EditWnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace EditTest {

bool EnsureDisplay()
{
    std::string error;
    if (!platform::OpenDisplay(testenv::WindowTestDisplay(), error)) {
        std::fprintf(stderr, "%s display: %s\n", testenv::WindowTestDisplay(), error.c_str());
        return false;
    }
    testenv::DismissMessageBoxes();
    return SkinUI::CEditWnd::Install();
}

void Pump()
{
    platform::WindowMessage msg;
    while (platform::PeekThreadMessage(msg)) {
        // The quit is posted again and pumping stops, so a later loop still sees it rather than
        // this helper consuming it.
        if (msg.message == WM_QUIT) {
            platform::PostThreadQuit(static_cast<int>(msg.wParam));
            return;
        }
        // A message a manager took during translation is neither translated nor dispatched again.
        if (!SkinUI::CUIManager::TranslateForManagers(msg)) {
            platform::TranslateWindowMessage(msg);
            platform::DispatchWindowMessage(msg);
        }
    }
}

void PumpFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeping 5 ms between drains lets timers come due in real time. The last Pump after the
    // deadline catches anything posted during the final sleep; for example, PumpFor(20) drains
    // about five times.
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump();
}

void Chord(const std::vector<int>& modifiers, int key)
{
    // Pumped between steps: a key's handler reads the modifier state as it
    // is when its message is dispatched.
    for (int m : modifiers) platform::headless::InjectKey(m, true);
    Pump();
    platform::headless::PressKey(key);
    Pump();
    for (int m : modifiers) platform::headless::InjectKey(m, false);
    Pump();
}

void Type(std::wstring_view text)
{
    platform::headless::TypeText(text);
    Pump();
}

std::wstring TextOf(platform::WindowHandle edit)
{
    // The string holds exactly the reported length. Passing size()+1 lets the terminating null
    // land at data()[size()], where the string already keeps one. Resizing to the returned count
    // trims the string if fewer characters were copied.
    std::wstring text(static_cast<size_t>(platform::SendWindowMessage(edit, WM_GETTEXTLENGTH, 0, 0)), L'\0');
    const intptr_t n =
        platform::SendWindowMessage(edit, WM_GETTEXT, text.size() + 1, reinterpret_cast<intptr_t>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

std::pair<uint32_t, uint32_t> SelectionOf(platform::WindowHandle edit)
{
    uint32_t start = 0, end = 0;
    // EM_GETSEL writes through the pointers in wParam and lParam; both values start at 0, so a
    // call that writes nothing yields (0, 0).
    platform::SendWindowMessage(edit, EM_GETSEL, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    return {start, end};
}

platform::WinPoint ScreenPoint(platform::WindowHandle window, int x, int y)
{
    return platform::ClientToScreenPoint(window, {x, y});
}

void ClickAt(platform::WindowHandle window, int x, int y)
{
    const platform::WinPoint p = ScreenPoint(window, x, y);
    platform::headless::Click(p.x, p.y);
    Pump();
}

// Scans columns left to right and stops each column at its first pixel that is not the background.
// first is set once and last keeps moving, so ink only in columns 3 and 7 gives (3, 7), and a
// blank picture gives (-1, -1).
std::pair<int, int> Picture::InkSpan(uint32_t background) const
{
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (At(x, y) != background) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// run restarts at the top of each column and at any other colour, so the matching pixels must be
// contiguous in one column: with length 3, red at rows 4, 5 and 6 matches, but red at rows 4, 5
// and 7 does not.
int Picture::ColumnWithRun(uint32_t color, int length) const
{
    for (int x = 0; x < width; ++x) {
        int run = 0;
        for (int y = 0; y < height; ++y) {
            run = At(x, y) == color ? run + 1 : 0;
            if (run >= length) return x;
        }
    }
    return -1;
}

// Returns 0 when the colour never appears or the picture is empty.
int Picture::LongestRowRun(uint32_t color) const
{
    int longest = 0;
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            run = At(x, y) == color ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

Picture Capture(platform::WindowHandle window)
{
    const platform::headless::Image screen = platform::headless::CaptureScreen();
    const platform::WinRect client = platform::GetClientRectangle(window);
    const platform::WinPoint origin = ScreenPoint(window, 0, 0);
    Picture picture;
    picture.width = client.Width();
    picture.height = client.Height();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    // Pixels are stored row-major to match At; client points that fall outside the screen are
    // stored as 0 instead of reading past the capture.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int sx = origin.x + x, sy = origin.y + y;
            const bool inside = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
            picture.pixels.push_back(inside ? screen.At(sx, sy) : 0);
        }
    }
    return picture;
}

}  // namespace EditTest
