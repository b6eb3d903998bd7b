/*
 * Gives each thread one queue, made lazily. Other threads may post messages or a quit request
 * under the mutex, which wakes waiters. The owner takes posted messages in order, and a quit is
 * reported only after they are drained.
 */
#include "platform/windowing/ThreadQueue.h"

#include "platform/windowing/WindowTable.h"

namespace platform::windowing {

std::shared_ptr<ThreadQueue> ThreadQueue::Current() {
    // The thread_local shared_ptr holds one queue per thread; copies handed out keep it alive
    // after the thread ends.
    thread_local std::shared_ptr<ThreadQueue> queue(new ThreadQueue(std::this_thread::get_id()));
    return queue;
}

void ThreadQueue::Post(const WindowMessage& message) {
    {
        std::lock_guard lock(m_lock);
        m_messages.push_back(message);
    }
    // Waiters are notified after the lock is released, so a woken waiter does not block on it at
    // once.
    m_posted.notify_all();
}

void ThreadQueue::PostQuit(int exitCode) {
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        m_quitCode = exitCode;
    }
    m_posted.notify_all();
}

bool ThreadQueue::TakePosted(WindowMessage& out, bool remove) {
    std::lock_guard lock(m_lock);
    while (!m_messages.empty()) {
        const WindowMessage& front = m_messages.front();
        // Messages for dead windows are discarded even when only peeking; messages with no window
        // are always kept.
        if (front.window && !WindowTable::Instance().IsAlive(front.window)) {
            m_messages.pop_front();
            continue;
        }
        out = front;
        if (remove) m_messages.pop_front();
        return true;
    }
    if (!m_quit) return false;
    out = WindowMessage{};
    out.message = WM_QUIT;
    out.wParam = static_cast<uintptr_t>(m_quitCode);
    // A peek leaves the quit request pending.
    if (remove) m_quit = false;
    return true;
}

bool ThreadQueue::HasPosted() {
    std::lock_guard lock(m_lock);
    return !m_messages.empty() || m_quit;
}

void ThreadQueue::WaitForPost(std::optional<SteadyClock::time_point> deadline) {
    std::unique_lock lock(m_lock);
    auto ready = [this] { return !m_messages.empty() || m_quit; };
    // The predicate re-checks the queue, so a spurious wakeup does not return early.
    if (deadline) m_posted.wait_until(lock, *deadline, ready);
    else m_posted.wait(lock, ready);
}

}  // namespace platform::windowing
