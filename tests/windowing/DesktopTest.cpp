// The desktop side: dragging and sizing by the frame, closing, activation,
// modal owners, show states and placement messages.
#include "HeadlessFixture.h"

namespace windowing_test {
namespace {

using namespace platform::headless;
using Desktop = HeadlessTest;

// A window whose top 20 pixels are caption and whose right 5 pixels are a
// sizing border, as the framework's hit test would answer.
MessageHook FrameHitTest(WindowHandle framed) {
    // Only WM_NCHITTEST for the framed window is answered, and returning false lets every other
    // message fall through to the default procedure. The right-border test comes first, so the
    // top-right corner counts as border: in a 200-wide client, any x of 195 or more is HTRIGHT,
    // even at y 5.
    return [framed](WindowHandle window, uint32_t message, uintptr_t, intptr_t lParam, intptr_t& result) {
        if (window != framed || message != WM_NCHITTEST) return false;
        const WinPoint p = ScreenToClientPoint(window, WinPoint{PointX(lParam), PointY(lParam)});
        const WinRect client = GetClientRectangle(window);
        result = p.x >= client.right - 5 ? HTRIGHT : p.y < 20 ? HTCAPTION : HTCLIENT;
        return true;
    };
}

TEST_F(Desktop, CaptionDragMovesTheWindow) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    Pump();
    hook = FrameHitTest(w);
    Forget();
    // The press at (150,110) is client point (50,10), inside the caption. The moves add up to
    // (110,60), so the window goes from {100,100,300,250} to {210,160,410,310}. Each move step
    // yields one WM_MOVE, which gives two, the last at 210,160.
    InjectMouseMove(150, 110);
    InjectMouseButton(1, true);
    InjectMouseMove(200, 130);
    InjectMouseMove(260, 170);
    InjectMouseButton(1, false);
    Pump();
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{210, 160, 410, 310}));
    EXPECT_EQ(Messages(w, {WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<uint32_t>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    ASSERT_EQ(Of(w, WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(w, WM_NCLBUTTONDOWN)[0].wParam, static_cast<uintptr_t>(HTCAPTION));
    const auto moves = Of(w, WM_MOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(PointX(moves[1].lParam), 210);
    EXPECT_EQ(PointY(moves[1].lParam), 160);
    // A caption drag moves the window without resizing it, and the press is never delivered as a
    // client button-down.
    EXPECT_TRUE(Of(w, WM_SIZE).empty());
    EXPECT_TRUE(Of(w, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(GetKeyStateOf(VK_LBUTTON) & 0x8000, 0);
    // The screen shows it at the new place.
    PresentColour(w, 0xFF00FF00u);
    EXPECT_EQ(CaptureScreen().At(215, 165), 0xFF00FF00u);
    // Point (150,110) lies outside the new rectangle, which starts at x 210, so the background
    // shows there.
    EXPECT_EQ(CaptureScreen().At(150, 110), 0xFF000000u);
}

TEST_F(Desktop, BorderDragResizesWithinTheMinimumTrackSize) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    Pump();
    MessageHook frame = FrameHitTest(w);
    // WM_GETMINMAXINFO is answered first, for any window, with a 120x50 minimum track size. Every
    // other message goes to the frame hit test.
    hook = [frame](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
        if (message == WM_GETMINMAXINFO) {
            reinterpret_cast<MinMaxInfo*>(lParam)->minTrackSize = WinPoint{120, 50};
            return true;
        }
        return frame(window, message, wParam, lParam, result);
    };
    Forget();
    // Client x 198 in a 200-wide client falls within the 5-pixel right border, so the press starts
    // a right-edge size.
    InjectMouseMove(298, 200);
    InjectMouseButton(1, true);
    // Dragging 40 pixels right widens the window from 200 to 240, giving {100,100,340,250} and one
    // WM_SIZE of 240x150.
    InjectMouseMove(338, 200);
    Pump();
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{100, 100, 340, 250}));
    const auto sizes = Of(w, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(PointX(sizes[0].lParam), 240);
    EXPECT_EQ(PointY(sizes[0].lParam), 150);
    // Here the width would drop to 2 pixels; the minimum clamps it to 120, so the right edge stops
    // at 220.
    InjectMouseMove(100, 200);  // far past the minimum
    InjectMouseButton(1, false);
    Pump();
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{100, 100, 220, 250}));
    EXPECT_EQ(Of(w, WM_EXITSIZEMOVE).size(), 1u);
}

TEST_F(Desktop, CloseRequestsAndAltF4BecomeSysCommandCloseThenClose) {
    struct Case {
        const char* name;
        std::function<void(WindowHandle)> ask;
    };
    const Case cases[] = {
        {"close button", [](WindowHandle w) { InjectCloseRequest(w); }},
        {"Alt+F4",
         [](WindowHandle) {
             InjectKey(VK_MENU, true);
             InjectKey(VK_F4, true);
             InjectKey(VK_F4, false);
             InjectKey(VK_MENU, false);
         }},
    };
    // Each case makes its own window because the close destroys the previous one. The Alt+F4 route
    // relies on the new window being active.
    for (const Case& c : cases) {
        WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        Pump();
        Forget();
        c.ask(w);
        Pump();
        const auto sys = Of(w, WM_SYSCOMMAND);
        ASSERT_EQ(sys.size(), 1u) << c.name;
        EXPECT_EQ(sys[0].wParam, static_cast<uintptr_t>(SC_CLOSE)) << c.name;
        // Both routes go through SC_CLOSE before WM_CLOSE, and the default handling then destroys
        // the window.
        EXPECT_EQ(Messages(w, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
                  (std::vector<uint32_t>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}))
            << c.name;
        EXPECT_FALSE(IsWindowAlive(w)) << c.name;
    }
}

TEST_F(Desktop, AltWithALetterIsASystemKey) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    Forget();
    InjectKey(VK_MENU, true);
    InjectKey('S', true);
    InjectKey('S', false);
    InjectKey(VK_MENU, false);
    Pump();
    // With Alt held, both key downs and both key ups are system keys, and the letter yields one
    // WM_SYSCHAR instead of a WM_CHAR. The order is Alt down, S down, the character, S up, Alt up.
    EXPECT_EQ(Messages(w, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CHAR}),
              (std::vector<uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    ASSERT_EQ(Of(w, WM_SYSCHAR).size(), 1u);
    // Without Shift the character is a lowercase 's', although the virtual key is 'S'.
    EXPECT_EQ(Of(w, WM_SYSCHAR)[0].wParam, static_cast<uintptr_t>('s'));
}

TEST_F(Desktop, DisabledOwnerGetsNoInputWhileItsPromptDoes) {
    WindowHandle owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    WindowHandle prompt = Make(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, owner);
    Pump();
    EnableNativeWindow(owner, false);
    SetKeyboardFocus(prompt);
    // The hit test is installed for the owner, so a caption press there would start a drag if it
    // were delivered.
    hook = FrameHitTest(owner);
    Forget();
    Click(50, 50);  // client area of the owner
    Click(50, 5);   // its caption: no drag either
    InjectMouseMove(150, 50);
    InjectMouseWheel(120);
    InjectCloseRequest(owner);
    PressKey('X');
    Click(450, 50);
    Pump();
    // None of the input aimed at the disabled owner reaches it, activation included. The unchanged
    // rectangle confirms that the caption press did not move it.
    EXPECT_TRUE(Messages(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_NCLBUTTONDOWN, WM_MOUSEWHEEL,
                                 WM_SYSCOMMAND, WM_KEYDOWN, WM_CHAR, WM_ENTERSIZEMOVE, WM_MOUSEACTIVATE})
                    .empty());
    EXPECT_EQ(GetWindowRectangle(owner), (WinRect{0, 0, 300, 300}));
    // The key goes to the focused prompt, and the click at (450,50) lands inside the prompt's
    // {400,0,500,100}.
    EXPECT_EQ(Of(prompt, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(prompt, WM_CHAR).size(), 1u);
    EXPECT_EQ(Of(prompt, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), prompt);
    // Enabled again, it takes input.
    EnableNativeWindow(owner, true);
    Click(50, 50);
    Pump();
    EXPECT_EQ(Of(owner, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(Desktop, ClickActivatesAnInactiveWindowUnlessItRefuses) {
    WindowHandle a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle b = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    // The third window refuses activation by its extended style. The last one, d, refuses through
    // the hook below, which answers WM_MOUSEACTIVATE with MA_NOACTIVATE.
    Make(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, nullptr, WS_EX_NOACTIVATE);
    WindowHandle d = Make(WS_POPUP | WS_VISIBLE, 600, 0, 100, 100);
    Pump();
    ASSERT_EQ(GetActiveWindow(), d);
    hook = [d](WindowHandle window, uint32_t message, uintptr_t, intptr_t, intptr_t& result) {
        if (window != d || message != WM_MOUSEACTIVATE) return false;
        result = MA_NOACTIVATE;
        return true;
    };
    // Bringing b forward means the click on a has to take activation away from b.
    SetForegroundWindow(b);
    Forget();
    Click(50, 50);
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetKeyboardFocus(), a);
    // A null window gathers the messages of every window in arrival order. Activation changes
    // arrive as two WM_NCACTIVATE/WM_ACTIVATE pairs, then focus moves, and only after that does
    // the button-down arrive.
    EXPECT_EQ(
        Messages(nullptr, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN}),
        (std::vector<uint32_t>{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS,
                               WM_SETFOCUS, WM_LBUTTONDOWN}));
    ASSERT_EQ(Of(a, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(Of(a, WM_ACTIVATE)[0].wParam, 2u);  // by click
    ASSERT_EQ(Of(b, WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(Of(b, WM_ACTIVATE)[0].wParam, static_cast<uintptr_t>(WA_INACTIVE));
    // x 450 hits the WS_EX_NOACTIVATE window and x 650 hits d. Each still gets its click, but a
    // stays active.
    for (int x : {450, 650}) {
        Forget();
        Click(x, 50);
        Pump();
        EXPECT_EQ(GetActiveWindow(), a) << x;
        EXPECT_EQ(Messages(nullptr, {WM_LBUTTONDOWN}).size(), 1u) << x;
    }
}

TEST_F(Desktop, DoubleClicksNeedTheClassStyle) {
    WindowHandle plain = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle dbl = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, 0, L"ZxRecordingDbl");
    Pump();
    Forget();
    // Each pair of clicks is back to back and at most one pixel apart, which counts as a double
    // click where the class allows it.
    Click(50, 50);
    Click(51, 50);
    Click(250, 50);
    Click(250, 51);
    Pump();
    // Without the class style, the second press is just another button-down.
    EXPECT_EQ(Messages(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(Messages(dbl, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(Desktop, ShowStatesSendSizeKinds) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    Pump();
    Forget();
    SendWindowMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsWindowMaximized(w));
    // Maximizing fills the whole 1920x1080 headless screen, and restoring brings back the 200x100
    // rectangle at 100,100.
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{0, 0, 1920, 1080}));
    SendWindowMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(GetWindowRectangle(w), (WinRect{100, 100, 300, 200}));
    SendWindowMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsWindowMinimized(w));
    // Minimizing the active window leaves no window active, and SW_RESTORE gives activation back.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ShowNativeWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsWindowMinimized(w));
    std::vector<uintptr_t> kinds;
    for (const Seen& s : Of(w, WM_SIZE)) kinds.push_back(s.wParam);
    // Each show-state change sends one WM_SIZE carrying its kind.
    EXPECT_EQ(kinds, (std::vector<uintptr_t>{SIZE_MAXIMIZED, SIZE_RESTORED, SIZE_MINIMIZED, SIZE_RESTORED}));
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(Desktop, SetWindowPositionSendsWhatChanged) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
    Pump();
    struct Case {
        int x, y, cx, cy;
        uint32_t flags;
        std::vector<uint32_t> expected;
    };
    // The cases run in order on the same child, so each one starts where the previous one left it.
    // A move alone sends no WM_NCCALCSIZE or WM_SIZE, and a size alone sends no WM_MOVE. The third
    // case repeats exactly what the first two set, so it sends none of the four messages.
    const Case cases[] = {
        {30, 40, 0, 0, SWP_NOSIZE, {WM_WINDOWPOSCHANGED, WM_MOVE}},
        {0, 0, 70, 80, SWP_NOMOVE, {WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {30, 40, 70, 80, 0, {}},  // nothing changed
        {1, 2, 3, 4, 0, {WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
    };
    for (const Case& c : cases) {
        Forget();
        SetWindowPosition(child, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Messages(child, {WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.expected)
            << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
    // Children follow their parent on the screen.
    SetWindowPosition(top, 500, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // After the last case the child sits at (1,2) with size 3x4 inside its parent. Moving the
    // parent to (500,400) therefore puts the child at {501,402,504,406} on the screen.
    EXPECT_EQ(GetWindowRectangle(child), (WinRect{501, 402, 504, 406}));
    // The child has no frame, so client point (1,1) is its screen origin plus one: (502,403).
    EXPECT_EQ(ClientToScreenPoint(child, WinPoint{1, 1}), (WinPoint{502, 403}));
}

TEST_F(Desktop, DefaultPlacementFitsTheWorkArea) {
    // CW_USEDEFAULT in x and width leaves the system to choose the window's position and size.
    WindowHandle w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    ASSERT_NE(w, nullptr);
    const WinRect r = GetWindowRectangle(w);
    const WinRect work = GetWorkArea(w);
    EXPECT_GT(r.Width(), 0);
    EXPECT_GT(r.Height(), 0);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
}

TEST_F(Desktop, HidingTheActiveWindowActivatesItsOwner) {
    WindowHandle owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Make(WS_POPUP | WS_VISIBLE, 300, 0, 100, 100);
    // The other window is made after the owner, yet hiding the prompt hands activation and focus
    // to the prompt's owner.
    WindowHandle prompt = Make(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
    Pump();
    ASSERT_EQ(GetActiveWindow(), prompt);
    ShowNativeWindow(prompt, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetKeyboardFocus(), owner);
    EXPECT_FALSE(IsWindowVisible(prompt));
}

// This is a plain test without the fixture, so no display is open when it starts.
TEST(DisplayOpening, UnknownKindsFailWithAReason) {
    std::string error;
    EXPECT_FALSE(OpenDisplay("teletype", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(IsDisplayOpen());
    // With no display open, window creation returns a null handle.
    EXPECT_EQ(CreateNativeWindow(0, L"ZxRecording", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr), nullptr);
    ASSERT_TRUE(OpenDisplay("headless", error)) << error;
    EXPECT_TRUE(OpenDisplay("headless", error));  // a second call is fine
    EXPECT_EQ(DisplayName(), "headless");
    CloseDisplay();
    EXPECT_FALSE(IsDisplayOpen());
    // Once the display is closed, input injection reports failure.
    EXPECT_FALSE(InjectMouseMove(1, 1));  // nothing to inject into
}

}  // namespace
}  // namespace windowing_test
