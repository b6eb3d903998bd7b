// Mouse and keyboard input from the headless display to the right window.
#include "HeadlessFixture.h"

namespace windowing_test {
namespace {

using namespace platform::headless;
using InputRouting = HeadlessTest;

// Screen point 160,140, minus the top window's origin 100,100 and the child's offset 20,30, gives
// the expected client point 40,10. The grandchild spans only 5 to 25 inside the child, so 40,10
// misses it and the child is the deepest window hit.
TEST_F(InputRouting, ClickGoesToTheDeepestChildWithClientCoordinates) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE, 20, 30, 100, 50, top);
    WindowHandle grandChild = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, child);
    Pump();
    // Creation and showing have already filled `seen`, so it is cleared here to leave only the
    // messages that the click causes.
    Forget();
    ASSERT_TRUE(Click(100 + 20 + 40, 100 + 30 + 10));
    Pump();
    const auto downs = Of(child, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(PointX(downs[0].lParam), 40);
    EXPECT_EQ(PointY(downs[0].lParam), 10);
    // Only the MK_LBUTTON bit of the button-state flags is checked, so any other flags the display
    // adds do not fail the test.
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, static_cast<uintptr_t>(MK_LBUTTON));
    EXPECT_EQ(Of(child, WM_LBUTTONUP).size(), 1u);
    EXPECT_TRUE(Of(top, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Of(grandChild, WM_LBUTTONDOWN).empty());
    // Hit test, cursor question, then the button, as on Windows.
    // (The display may ask extra hit tests of its own to find drag areas.)
    EXPECT_FALSE(Of(child, WM_NCHITTEST).empty());
    // Filtering to these four numbers drops the hit tests, whose count may vary. The expected list
    // shows one move before the press, and a WM_SETCURSOR ahead of each mouse message.
    EXPECT_EQ(
        Messages(child, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
        (std::vector<uint32_t>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP}));
    // The class cursor was applied through the default WM_SETCURSOR.
    EXPECT_EQ(GetCursorShape(), CursorShape::Hand);
}

// The disabled child covers 10 to 110 on both axes, so 50,50 lands on it. The press still goes to
// the parent, and the x stays 50 because the top window starts at screen 0,0.
TEST_F(InputRouting, DisabledChildPassesTheClickToItsParent) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 100, 100, top);
    Pump();
    Forget();
    Click(50, 50);
    Pump();
    EXPECT_TRUE(Of(child, WM_LBUTTONDOWN).empty());
    ASSERT_EQ(Of(top, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(PointX(Of(top, WM_LBUTTONDOWN)[0].lParam), 50);
}

TEST_F(InputRouting, CaptureGetsTheMouseOutsideItsWindow) {
    WindowHandle left = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle right = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    Pump();
    // The hook returns false, so DefaultWindowProc still runs after each capture call, and the
    // class cursor is still set.
    hook = [&](WindowHandle window, uint32_t message, uintptr_t, intptr_t, intptr_t&) {
        if (message == WM_LBUTTONDOWN) SetMouseCapture(window);
        if (message == WM_LBUTTONUP) ReleaseMouseCapture();
        return false;
    };
    Forget();
    InjectMouseMove(50, 50);
    InjectMouseButton(1, true);
    InjectMouseMove(250, 60);  // over the other window
    InjectMouseButton(1, false);
    InjectMouseMove(260, 60);
    Pump();
    // While captured, `left` gets both moves: the one at 50,50 and the one at 250,60 over `right`.
    // Because `left` starts at 0,0, its client coordinates equal screen coordinates, so x stays
    // 250 even though that point is outside its 100-pixel width.
    const auto moves = Of(left, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(PointX(moves[1].lParam), 250);
    EXPECT_EQ(PointY(moves[1].lParam), 60);
    ASSERT_EQ(Of(left, WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(PointX(Of(left, WM_LBUTTONUP)[0].lParam), 250);
    EXPECT_EQ(Of(left, WM_CAPTURECHANGED).size(), 1u);
    // After the release the other window gets its own mouse again.
    EXPECT_EQ(Of(right, WM_MOUSEMOVE).size(), 1u);
    // The hook's ReleaseMouseCapture on the button-up leaves no capture behind.
    EXPECT_EQ(GetMouseCapture(), nullptr);
}

// Only the focus window `edit` should see key and character messages, never its parent.
TEST_F(InputRouting, KeysAndTextGoToTheFocusWindow) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    WindowHandle edit = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top);
    Pump();
    SetKeyboardFocus(edit);
    Forget();
    InjectKey('A', true);
    // 'a' is one UTF-16 unit and the emoji needs two, so this text yields three WM_CHAR messages.
    InjectText(L"a\U0001F600");
    InjectKey('A', false);
    PressKey(VK_RETURN);
    Pump();
    // The 'A' key press gives no WM_CHAR of its own. The three characters come from InjectText,
    // sent between that key's down and up, while the press of VK_RETURN produces its own '\r'
    // character.
    EXPECT_EQ(Messages(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    const auto chars = Of(edit, WM_CHAR);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].wParam, static_cast<uintptr_t>(L'a'));
    EXPECT_EQ(chars[1].wParam, 0xD83Du);  // the emoji as two UTF-16 units
    EXPECT_EQ(chars[2].wParam, 0xDE00u);
    EXPECT_EQ(chars[3].wParam, static_cast<uintptr_t>(L'\r'));
    EXPECT_TRUE(Of(top, WM_KEYDOWN).empty());
}

// SetKeyboardFocus sends its messages right away, so `seen` is checked without a Pump. Each
// message's wParam names the other window, and the call returns the window that had focus before.
TEST_F(InputRouting, FocusChangeSendsKillFocusThenSetFocus) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    WindowHandle a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
    WindowHandle b = Make(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top);
    Pump();
    SetKeyboardFocus(a);
    Forget();
    EXPECT_EQ(SetKeyboardFocus(b), a);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].window, a);
    EXPECT_EQ(seen[0].message, static_cast<uint32_t>(WM_KILLFOCUS));
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(seen[1].window, b);
    EXPECT_EQ(seen[1].message, static_cast<uint32_t>(WM_SETFOCUS));
    EXPECT_EQ(seen[1].wParam, reinterpret_cast<uintptr_t>(a));
    EXPECT_EQ(GetKeyboardFocus(), b);
}

// The 0x8000 bit is tested as the down flag. It must be set after the routed press and clear after
// the routed release, so each check follows a Pump.
TEST_F(InputRouting, KeyStateFollowsTheRoutedInput) {
    Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    Pump();
    InjectKey(VK_SHIFT, true);
    InjectMouseMove(10, 10);
    InjectMouseButton(1, true);
    Pump();
    EXPECT_NE(GetKeyStateOf(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyStateOf(VK_LBUTTON) & 0x8000, 0);
    InjectKey(VK_SHIFT, false);
    InjectMouseButton(1, false);
    Pump();
    EXPECT_EQ(GetKeyStateOf(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyStateOf(VK_LBUTTON) & 0x8000, 0);
}

}  // namespace
}  // namespace windowing_test
