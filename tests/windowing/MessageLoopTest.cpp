// Queues: posting across threads, quit, send, timers and paint.
#include "HeadlessFixture.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace windowing_test {
namespace {

using MessageLoop = HeadlessTest;
using Clock = std::chrono::steady_clock;

// The poster sleeps 50 ms before posting, so GetThreadMessage must block and then wake. The 40 ms
// lower bound allows for sleep slack, and the 2 s upper bound catches a wake-up that came late or
// only through some other event.
TEST_F(MessageLoop, PostFromAnotherThreadWakesTheWaitingLoop) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    const auto start = Clock::now();
    std::thread poster([w] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostWindowMessage(w, WM_APP + 1, 7, 9);
    });
    WindowMessage m;
    // `w` belongs to this thread, so the post from `poster` lands in this thread's queue.
    ASSERT_TRUE(GetThreadMessage(m));
    poster.join();
    const auto waited = Clock::now() - start;
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_APP + 1));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 9);
    EXPECT_GE(waited, std::chrono::milliseconds(40));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

// Four threads post 300 messages each, 1200 in all. wParam carries the thread's index and lParam
// its running count.
TEST_F(MessageLoop, PostsFromManyThreadsAllArriveInOrderPerThread) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    // A lost wake-up would leave the loop waiting: the timer ends the wait.
    SetWindowTimer(w, 99, 5000);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([w, t] {
            for (int i = 0; i < kEach; ++i) {
                PostWindowMessage(w, WM_APP + 3, static_cast<uintptr_t>(t), i);
                // Yielding every 50 posts mixes the threads, so messages from different threads
                // interleave in the queue.
                if (i % 50 == 0) std::this_thread::yield();
            }
        });
    std::vector<int> next(kThreads, 0);
    int received = 0;
    WindowMessage m;
    // The loop ends after 1200 messages, or early if GetThreadMessage reports a quit.
    while (received < kThreads * kEach && GetThreadMessage(m)) {
        if (m.message == WM_TIMER) {
            ADD_FAILURE() << "stalled after " << received;
            break;
        }
        if (m.message != WM_APP + 3) continue;
        // next[t] is the count expected next from thread t. A gap or a swap within one thread
        // fails this check, while any mixing across threads is allowed.
        EXPECT_EQ(m.lParam, next[m.wParam]) << "thread " << m.wParam;
        next[m.wParam] = static_cast<int>(m.lParam) + 1;
        ++received;
    }
    for (auto& p : posters) p.join();
    EXPECT_EQ(received, kThreads * kEach);
}

// The quit is posted after WM_APP, so it is read second. GetThreadMessage returns false for
// WM_QUIT, and the exit code 42 comes back in wParam.
TEST_F(MessageLoop, QuitComesAfterTheMessagesPostedBeforeIt) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    PostWindowMessage(w, WM_APP, 1, 0);
    PostThreadQuit(42);
    WindowMessage m;
    ASSERT_TRUE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_APP));
    EXPECT_FALSE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(m.wParam, 42u);
}

// PumpPendingMessages returns false on meeting the quit and leaves WM_QUIT in the queue, so the
// peek still finds it. Once it is removed, pumping returns true again.
TEST_F(MessageLoop, PumpStopsAtQuitAndKeepsIt) {
    PostThreadQuit(3);
    EXPECT_FALSE(PumpPendingMessages());
    WindowMessage m;
    ASSERT_TRUE(PeekThreadMessage(m, true));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_TRUE(PumpPendingMessages());
}

TEST_F(MessageLoop, PeekWithoutRemovingLeavesTheMessage) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    PostWindowMessage(w, WM_APP + 2, 0, 0);
    WindowMessage m;
    // Peeking without removal leaves the message in place. The removing peek then takes it, and a
    // third peek finds the queue empty.
    ASSERT_TRUE(PeekThreadMessage(m, false));
    ASSERT_TRUE(PeekThreadMessage(m, true));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_APP + 2));
    EXPECT_FALSE(PeekThreadMessage(m, true));
}

TEST_F(MessageLoop, TimerFiresWithItsIdAndStopsWhenKilled) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    // SetWindowTimer returns the id it was given. The 25 ms lower bound on the 30 ms interval
    // allows for clock slack.
    ASSERT_EQ(SetWindowTimer(w, 17, 30), 17u);
    const auto start = Clock::now();
    WindowMessage m;
    ASSERT_TRUE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_TIMER));
    EXPECT_EQ(m.wParam, 17u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(25));
    EXPECT_TRUE(KillWindowTimer(w, 17));
    // A second kill fails because the id no longer exists. The 60 ms sleep then spans more than
    // one former interval without any WM_TIMER arriving.
    EXPECT_FALSE(KillWindowTimer(w, 17));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(PeekThreadMessage(m, true));
}

TEST_F(MessageLoop, RestartingATimerReplacesItsInterval) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    SetWindowTimer(w, 5, 1000);
    // Setting the same id again replaces the 1000 ms interval with 20 ms. A fire well under 500 ms
    // shows the new interval took effect.
    SetWindowTimer(w, 5, 20);
    const auto start = Clock::now();
    WindowMessage m;
    ASSERT_TRUE(GetThreadMessage(m));
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_TIMER));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    // Only one timer exists: killing it leaves nothing to fire.
    EXPECT_TRUE(KillWindowTimer(w, 5));
    EXPECT_FALSE(KillWindowTimer(w, 5));
}

TEST_F(MessageLoop, WaitingForATimerDoesNotSpin) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();
    SetWindowTimer(w, 1, 200);
    // std::clock counts processor time, not elapsed time. Blocking for 200 ms while using under 50
    // ms of it shows the thread slept rather than polled.
    const std::clock_t cpuStart = std::clock();
    WindowMessage m;
    ASSERT_TRUE(GetThreadMessage(m));
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_EQ(m.message, static_cast<uint32_t>(WM_TIMER));
    EXPECT_LT(cpuMs, 50.0) << "the wait burnt the processor";
}

TEST_F(MessageLoop, TimersDieWithTheirWindow) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    // There is no Pump here. The 10 ms timer would be due during the 30 ms sleep, yet nothing
    // reaches the queue once the window is gone.
    SetWindowTimer(w, 9, 10);
    DestroyNativeWindow(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    WindowMessage m;
    EXPECT_FALSE(PeekThreadMessage(m, true));
    EXPECT_FALSE(KillWindowTimer(w, 9));
}

TEST_F(MessageLoop, PaintComesOnlyForAVisibleWindowWithAnUpdateRegion) {
    WindowHandle w = Make(WS_POPUP, 0, 0, 100, 100);
    Pump();  // hidden: nothing to paint yet
    EXPECT_TRUE(Of(w, WM_PAINT).empty());
    ShowNativeWindow(w, SW_SHOW);
    Pump();
    EXPECT_EQ(Of(w, WM_PAINT).size(), 1u);  // the default procedure validated it
    Forget();
    Pump();
    EXPECT_TRUE(Of(w, WM_PAINT).empty());
    const WinRect part{10, 10, 20, 30};
    InvalidateWindowRect(w, &part);
    WinRect update;
    ASSERT_TRUE(GetWindowUpdateRect(w, update));
    EXPECT_EQ(update, part);
    WinRect painted;
    // The hook returns true, so DefaultWindowProc does not run. The update region is cleared only
    // by the hook's BeginWindowPaint, which also returns the rectangle that was invalidated.
    hook = [&](WindowHandle window, uint32_t message, uintptr_t, intptr_t, intptr_t&) {
        if (message != WM_PAINT) return false;
        painted = BeginWindowPaint(window);
        return true;
    };
    Pump();
    EXPECT_EQ(painted, part);
    EXPECT_FALSE(GetWindowUpdateRect(w, update));
}

// The 20 ms sleep makes the 10 ms timer due before the invalidation and the post. The expected
// order of posted message, then paint, then timer therefore follows message priority, not the
// order things arrived.
TEST_F(MessageLoop, PaintWaitsForPostedMessagesAndTimersWaitForPaint) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    SetWindowTimer(w, 1, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    InvalidateWindowRect(w, nullptr);
    PostWindowMessage(w, WM_APP, 0, 0);
    Forget();
    WindowMessage m;
    std::vector<uint32_t> order;
    // The loop stops after three messages, so a timer that fires again cannot add to `order`.
    // Dispatching WM_PAINT before the next peek keeps the paint from being returned twice.
    for (int i = 0; i < 3 && PeekThreadMessage(m, true); ++i) {
        order.push_back(m.message);
        DispatchWindowMessage(m);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_APP, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageLoop, WorkerThreadsHaveTheirOwnQueues) {
    std::atomic<int> got{0};
    std::thread worker([&] {
        PostThreadQuit(8);
        WindowMessage m;
        // The worker's quit goes to the worker's own queue. A result of -1 would mean
        // GetThreadMessage returned true instead of reporting the quit.
        got = GetThreadMessage(m) ? -1 : static_cast<int>(m.wParam);
    });
    worker.join();
    EXPECT_EQ(got.load(), 8);
    WindowMessage m;
    EXPECT_FALSE(PeekThreadMessage(m, true));  // nothing leaked into this thread's queue
}

}  // namespace
}  // namespace windowing_test
