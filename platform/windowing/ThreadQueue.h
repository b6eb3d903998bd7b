#pragma once
// A thread's message queue. Posted messages and the quit request may come
// from any thread (under the lock); timers, display input and the dispatch
// depth belong to the owning thread and are used without locking.
#include "platform/Window.h"
#include "platform/windowing/RawInput.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform::windowing {

using SteadyClock = std::chrono::steady_clock;

struct WindowTimer {
    WindowHandle window = nullptr;
    uintptr_t id = 0;
    uint32_t intervalMs = 0;
    SteadyClock::time_point due;
};

class ThreadQueue {
public:
    // The calling thread's queue, made on first use.
    static std::shared_ptr<ThreadQueue> Current();

    std::thread::id Owner() const { return m_owner; }

    // Any thread.
    void Post(const WindowMessage& message);
    void PostQuit(int exitCode);
    // The first posted message, else WM_QUIT when a quit was asked. Messages
    // for windows that died are dropped on the way.
    bool TakePosted(WindowMessage& out, bool remove);
    bool HasPosted();
    // Blocks until something is posted or the deadline passes (threads
    // without a display).
    void WaitForPost(std::optional<SteadyClock::time_point> deadline);

    // Owning thread only.
    std::deque<RawInput> rawInput;
    std::deque<WindowMessage> readyInput;  // routed input, before dispatch
    std::vector<WindowTimer> timers;
    int dispatchDepth = 0;

private:
    explicit ThreadQueue(std::thread::id owner) : m_owner(owner) {}

    const std::thread::id m_owner;
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<WindowMessage> m_messages;
    bool m_quit = false;
    int m_quitCode = 0;
};

}  // namespace platform::windowing
