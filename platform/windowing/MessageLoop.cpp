// Queues, sending, dispatching and timers.
#include "platform/Clock.h"
#include "platform/windowing/InputRouter.h"
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform::windowing {

// Stamps the message with the tick count but leaves the pointer position unset; MakeHere and
// PostWindowMessage add it only on the display thread.
WindowMessage MakeMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return m;
}
namespace {

// Windows refuses shorter timer periods too; a zero period would keep a
// pumping loop from ever finding its queue empty.
constexpr uint32_t kMinimumTimerMs = 10;

// Counts how deeply window procedures are nested on this queue; GetThreadMessage and
// PeekThreadMessage free dead window records only when the count is zero, so no record is freed
// while a procedure further up the stack is still running.
class DepthGuard {
public:
    explicit DepthGuard(ThreadQueue& queue) : m_queue(queue) { ++m_queue.dispatchDepth; }
    ~DepthGuard() { --m_queue.dispatchDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    ThreadQueue& m_queue;
};

// Only the display thread may read the session pointer, so messages made on other threads carry no
// position.
WindowMessage MakeHere(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage m = MakeMessage(window, message, wParam, lParam);
    if (Session().OnDisplayThread()) m.pt = Session().pointer;
    return m;
}

// Discards leading messages whose window has died, even when only peeking; messages with no window
// are thread messages and are kept.
bool TakeReadyInput(ThreadQueue& queue, WindowMessage& out, bool remove) {
    while (!queue.readyInput.empty() && queue.readyInput.front().window && !Live(queue.readyInput.front().window))
        queue.readyInput.pop_front();
    if (queue.readyInput.empty()) return false;
    out = queue.readyInput.front();
    if (remove) queue.readyInput.pop_front();
    return true;
}

// Returns WM_PAINT for the first window in table order that belongs to this queue, has a pending
// update and is visible under a non-minimized top-level window. There is nothing to remove: the
// message keeps coming until BeginWindowPaint empties the update rectangle.
bool TakePaint(ThreadQueue& queue, WindowMessage& out) {
    auto current = ThreadQueue::Current();
    for (WindowHandle window : WindowTable::Instance().LiveHandles()) {
        WindowRecord* record = Live(window);
        if (!record || record->queue.get() != &queue || record->update.IsEmpty()) continue;
        WindowRecord* top = Live(TopLevelOf(window));
        if (!IsWindowVisible(window) || !top || top->minimized) continue;
        out = MakeHere(window, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

// Picks the earliest overdue timer of a live window. Removing reschedules from now, not from the
// old due time, so missed periods collapse into one WM_TIMER: interval 100 ms, due at 1000, taken
// at 1250, next due 1350. A peek leaves the timer due, so the same one is reported again.
bool TakeTimer(ThreadQueue& queue, WindowMessage& out, bool remove) {
    const auto now = SteadyClock::now();
    WindowTimer* due = nullptr;
    for (WindowTimer& timer : queue.timers)
        if (timer.due <= now && Live(timer.window) && (!due || timer.due < due->due)) due = &timer;
    if (!due) return false;
    out = MakeHere(due->window, WM_TIMER, due->id, 0);
    if (remove) due->due = now + std::chrono::milliseconds(due->intervalMs);
    return true;
}

// Hover is a one-shot on the display thread: a dead window just clears it, and removing the
// message also clears TME_HOVER.
bool TakeHover(WindowMessage& out, bool remove) {
    DisplaySession& session = Session();
    if (!session.OnDisplayThread() || !session.hover.window || SteadyClock::now() < session.hover.due) return false;
    const HoverTimer hover = session.hover;
    if (!Live(hover.window)) {
        session.hover = HoverTimer{};
        return false;
    }
    out = MakeHere(hover.window, WM_MOUSEHOVER, MouseKeyState(), MakeLParam(hover.client.x, hover.client.y));
    if (remove) {
        session.hover = HoverTimer{};
        Live(hover.window)->trackFlags &= ~TME_HOVER;
    }
    return true;
}

// Posted messages, then display input, then painting, then timers.
bool NextMessage(ThreadQueue& queue, WindowMessage& out, bool remove) {
    DisplaySession& session = Session();
    // Backend events are polled and routed only on the display thread for its own queue; other
    // threads see posted and ready messages alone.
    const bool display = session.OnDisplayThread() && queue.Owner() == std::this_thread::get_id();
    bool polled = false;
    // Raw input is routed one event at a time, and posted and ready input are checked again after
    // each, so messages produced while routing come before the next raw event.
    for (;;) {
        if (queue.TakePosted(out, remove)) return true;
        if (TakeReadyInput(queue, out, remove)) return true;
        if (display && !queue.rawInput.empty()) {
            session.router->RouteNext(queue);
            continue;
        }
        // The backend is polled without waiting at most once per call, so a steady stream of
        // events cannot keep the loop from returning.
        if (display && !polled) {
            polled = true;
            session.backend->WaitEvents(0, *session.router);
            if (!queue.rawInput.empty() || queue.HasPosted()) continue;
        }
        break;
    }
    // Paint, timers and hover are reached only when no posted or input message is left, in that
    // order.
    return TakePaint(queue, out) || TakeTimer(queue, out, remove) || TakeHover(out, remove);
}

std::optional<SteadyClock::time_point> NextDeadline(const ThreadQueue& queue) {
    std::optional<SteadyClock::time_point> deadline;
    for (const WindowTimer& timer : queue.timers)
        if (!deadline || timer.due < *deadline) deadline = timer.due;
    const DisplaySession& session = Session();
    if (session.OnDisplayThread() && session.hover.window && (!deadline || session.hover.due < *deadline))
        deadline = session.hover.due;
    return deadline;
}

// Other threads sleep until a post or the next deadline; the display thread sleeps inside the
// backend, which delivers events to the router as they arrive. With neither a timer nor a hover
// pending the timeout stays -1.
void Wait(ThreadQueue& queue) {
    DisplaySession& session = Session();
    const auto deadline = NextDeadline(queue);
    if (!session.OnDisplayThread()) {
        queue.WaitForPost(deadline);
        return;
    }
    int timeoutMs = -1;
    if (deadline) {
        // For example, 2.3 ms left gives a 3 ms timeout; a deadline already past gives 0.
        const auto left = *deadline - SteadyClock::now();
        // Rounded up: waking a little early would only spin until the due time.
        timeoutMs = left <= SteadyClock::duration::zero()
                        ? 0
                        : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    session.backend->WaitEvents(timeoutMs, *session.router);
}

}  // namespace

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

// Blocks until a message arrives; WM_QUIT is still written to out, but the result is false.
bool GetThreadMessage(WindowMessage& out) {
    auto queue = ThreadQueue::Current();
    if (queue->dispatchDepth == 0) WindowTable::Instance().FreeDead();
    for (;;) {
        if (NextMessage(*queue, out, true)) return out.message != WM_QUIT;
        Wait(*queue);
    }
}

bool PeekThreadMessage(WindowMessage& out, bool remove) {
    auto queue = ThreadQueue::Current();
    if (queue->dispatchDepth == 0) WindowTable::Instance().FreeDead();
    return NextMessage(*queue, out, remove);
}

// A null window posts to the calling thread's own queue. The display is woken so that a display
// thread blocked in WaitEvents sees the post.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<ThreadQueue> queue = window ? WindowTable::Instance().QueueOf(window) : ThreadQueue::Current();
    if (!queue) return false;
    WindowMessage m = MakeMessage(window, message, wParam, lParam);
    // Only the display thread may read the pointer; others post without it.
    if (queue->Owner() == std::this_thread::get_id() && Session().OnDisplayThread()) m.pt = Session().pointer;
    queue->Post(m);
    Session().WakeDisplayFor(*queue);
    return true;
}

void PostThreadQuit(int exitCode) { ThreadQueue::Current()->PostQuit(exitCode); }

// Calls the procedure directly, and only for a window owned by the calling thread; any other case
// returns 0, which cannot be told apart from a procedure's own 0. The queue is copied into a
// shared_ptr and the procedure into a local, so the depth guard's queue stays alive even if the
// procedure destroys the window.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowRecord* record = Live(window);
    if (!record || !record->proc) return 0;
    std::shared_ptr<ThreadQueue> queue = record->queue;
    if (queue != ThreadQueue::Current()) return 0;  // sending across threads is not offered
    const WindowProc proc = record->proc;
    DepthGuard depth(*queue);
    return proc(window, message, wParam, lParam);
}

intptr_t CallWindowProcedure(WindowProc proc, WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    if (!proc) return 0;
    DepthGuard depth(*ThreadQueue::Current());
    return proc(window, message, wParam, lParam);
}

void TranslateWindowMessage(const WindowMessage&) {}

// Thread messages have no window and are not dispatched.
intptr_t DispatchWindowMessage(const WindowMessage& message) {
    if (!message.window) return 0;
    return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

// Drains without waiting. WM_QUIT is posted again, so an outer GetThreadMessage loop also sees it
// and ends.
bool PumpPendingMessages() {
    WindowMessage message;
    while (PeekThreadMessage(message, true)) {
        if (message.message == WM_QUIT) {
            PostThreadQuit(static_cast<int>(message.wParam));
            return false;
        }
        TranslateWindowMessage(message);
        DispatchWindowMessage(message);
    }
    return true;
}

// Setting an existing window and id pair restarts it with the new interval. Periods below the
// minimum are raised, so 0 ms becomes 10. An id of 0 returns 1, since 0 means failure; windows of
// other threads are refused.
uintptr_t SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs) {
    WindowRecord* record = Live(window);
    if (!record || record->queue != ThreadQueue::Current()) return 0;
    const uint32_t interval = std::max(elapseMs, kMinimumTimerMs);
    const auto due = SteadyClock::now() + std::chrono::milliseconds(interval);
    auto& timers = record->queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const WindowTimer& t) { return t.window == window && t.id == id; });
    if (it != timers.end()) {
        it->intervalMs = interval;
        it->due = due;
    } else {
        timers.push_back(WindowTimer{window, id, interval, due});
    }
    return id ? id : 1;
}

// The window is looked up with FindAny rather than Live; an unknown window or id returns false.
bool KillWindowTimer(WindowHandle window, uintptr_t id) {
    WindowRecord* record = WindowTable::Instance().FindAny(window);
    if (!record) return false;
    auto& timers = record->queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const WindowTimer& t) { return t.window == window && t.id == id; });
    if (it == timers.end()) return false;
    timers.erase(it);
    return true;
}

}  // namespace platform
