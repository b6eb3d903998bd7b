// Hover and leave tracking, input-method composition, the clipboard.
#include "HeadlessFixture.h"

#include <chrono>
#include <thread>

namespace windowing_test {
namespace {

using namespace platform::headless;
using Tracking = HeadlessTest;

TEST_F(Tracking, LeaveArrivesOnceWhenThePointerLeavesTheWindow) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, top);
    Pump();
    // Leave tracking is requested again on every WM_MOUSEMOVE, so whichever window the pointer
    // enters is tracked from then on.
    hook = [](WindowHandle window, uint32_t message, uintptr_t, intptr_t, intptr_t&) {
        if (message == WM_MOUSEMOVE) TrackMouse(window, TME_LEAVE, HOVER_DEFAULT);
        return false;
    };
    struct Step {
        int x, y;
        WindowHandle expectLeaveOf;  // null: no leave at this step
    };
    const Step steps[] = {
        {120, 120, nullptr},  // into the child
        {130, 125, nullptr},  // within it
        {20, 20, child},      // back onto the parent
        {2000, 20, top},      // off every window
        {50, 50, nullptr},    // back in
    };
    // `seen` is cleared at each step, so the counts below cover only that step's move.
    for (const Step& step : steps) {
        Forget();
        InjectMouseMove(step.x, step.y);
        Pump();
        // A null window counts leaves sent to any window, so the size check also proves that no
        // second window got a leave.
        const auto leaves = Messages(nullptr, {WM_MOUSELEAVE});
        // Moving from the child to 20,20 sends the leave to the child. x 2000 is past the top
        // window's 300-pixel width, so that step sends the leave to `top`.
        if (step.expectLeaveOf) {
            ASSERT_EQ(leaves.size(), 1u) << step.x << "," << step.y;
            EXPECT_EQ(Of(step.expectLeaveOf, WM_MOUSELEAVE).size(), 1u) << step.x << "," << step.y;
        } else {
            EXPECT_TRUE(leaves.empty()) << step.x << "," << step.y;
        }
    }
}

TEST_F(Tracking, TrackingAskedWhileThePointerIsElsewhereLeavesAtOnce) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    Forget();
    // No pointer move has been injected in this test, and asking for tracking here yields an
    // immediate leave with no move at all.
    TrackMouse(w, TME_LEAVE, HOVER_DEFAULT);
    Pump();
    EXPECT_EQ(Of(w, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(Tracking, HoverFiresAfterThePointerRestsAndDisarms) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    InjectMouseMove(40, 30);
    Pump();
    // The hover point 40,30 in lParam is the last injected position. The 45 ms lower bound allows
    // slack on the 50 ms wait.
    ASSERT_TRUE(TrackMouse(w, TME_HOVER, 50));
    Forget();
    const auto start = std::chrono::steady_clock::now();
    WindowMessage m;
    ASSERT_TRUE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_MOUSEHOVER));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(PointX(m.lParam), 40);
    EXPECT_EQ(PointY(m.lParam), 30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // The 80 ms sleep spans more than another hover period, yet no second hover is queued.
    EXPECT_FALSE(PeekThreadMessage(m, true));  // one hover per request
}

TEST_F(Tracking, MovingRestartsTheHoverWait) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    InjectMouseMove(10, 10);
    Pump();
    constexpr auto kHover = std::chrono::milliseconds(300);
    TrackMouse(w, TME_HOVER, static_cast<uint32_t>(kHover.count()));
    // kHover * 2 / 3 is 200 ms. The move comes 200 ms after the request, so the first due time
    // would be at 300 ms, and the restarted one is 300 ms after the move.
    std::this_thread::sleep_for(kHover * 2 / 3);
    InjectMouseMove(20, 10);
    Pump();
    const auto moved = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kHover * 2 / 3);
    Forget();
    Pump();
    // Past the first due time but not the restarted one (unless the machine stalled).
    if (std::chrono::steady_clock::now() - moved < kHover) {
        EXPECT_TRUE(Of(w, WM_MOUSEHOVER).empty()) << "the wait started again at the move";
    }
    WindowMessage m;
    // This blocks until the restarted hover fires, and its point is the moved position x 20.
    ASSERT_TRUE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_MOUSEHOVER));
    EXPECT_EQ(PointX(m.lParam), 20);
}

TEST_F(Tracking, CompositionIsSentAndEndsWithEmptyText) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    std::vector<std::pair<std::wstring, int>> compositions;
    // The hook reads text and caret through lParam while the message is being handled, and copies
    // them into `compositions`.
    hook = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t lParam, intptr_t&) {
        if (message == WM_IME_COMPOSITION) {
            const auto* c = reinterpret_cast<const CompositionText*>(lParam);
            compositions.emplace_back(c->text, c->caret);
        }
        return false;
    };
    Forget();
    InjectComposition(L"ni", 2);
    InjectComposition(L"你", 1);
    InjectText(L"你");
    // Empty text ends the composition. It yields WM_IME_ENDCOMPOSITION rather than a third
    // recorded WM_IME_COMPOSITION, and the start message comes only once, before the first update.
    InjectComposition(L"", 0);
    Pump();
    EXPECT_EQ(compositions, (std::vector<std::pair<std::wstring, int>>{{L"ni", 2}, {L"你", 1}}));
    EXPECT_EQ(Messages(w, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR}),
              (std::vector<uint32_t>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_CHAR,
                                     WM_IME_ENDCOMPOSITION}));
}

TEST_F(Tracking, ClipboardKeepsText) {
    // The accented character checks that wide text beyond ASCII round-trips unchanged.
    EXPECT_TRUE(SetClipboardText(L"héllo"));
    EXPECT_EQ(GetClipboardText(), L"héllo");
}

}  // namespace
}  // namespace windowing_test
