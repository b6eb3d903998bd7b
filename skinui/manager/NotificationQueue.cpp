/*
 * Push appends each entry with a rising serial, or merges it into a queued entry. Wake posts one
 * message, and no more are posted until BeginPass resets the flag. TakeBefore drains entries in
 * serial order up to the end of the pass, so entries queued during a pass wait for the next
 * wake-up.
 */
#include "skinui/manager/NotificationQueue.h"

namespace SkinUI {

void CNotificationQueue::Bind(platform::WindowHandle window)
{
    std::lock_guard guard(m_lock);
    m_window = window;
    // Rebinding after WindowDestroyed reopens the queue. Clearing m_posted lets the next Wake post
    // to the new window.
    m_windowGone = false;
    m_posted = false;
}

void CNotificationQueue::WindowDestroyed()
{
    std::lock_guard guard(m_lock);
    m_window = nullptr;
    m_windowGone = true;
    m_queue.clear();
}

bool CNotificationQueue::Push(const UINotification& msg, bool coalesce)
{
    std::lock_guard guard(m_lock);
    if (m_windowGone) return false;
    if (coalesce) {
        // A merged entry is updated in place and keeps its original serial and position. An entry
        // with serial 3 is therefore still delivered by a pass that ends at 5.
        for (auto& [serial, queued] : m_queue) {
            if (queued.sender == msg.sender && queued.type == msg.type) {
                queued.wParam = msg.wParam;
                queued.lParam = msg.lParam;
                queued.mouse = msg.mouse;
                queued.timestamp = msg.timestamp;
                return true;
            }
        }
    }
    m_queue.push_back({m_nextSerial++, msg});
    return true;
}

void CNotificationQueue::Wake()
{
    std::lock_guard guard(m_lock);
    if (m_posted || !m_window) return;
    // m_posted stores the result of the post, so after a failed post a later Wake tries again.
    m_posted = platform::PostWindowMessage(m_window, kAsyncNotifyMessage, 0, 0);
}

uint64_t CNotificationQueue::BeginPass()
{
    std::lock_guard guard(m_lock);
    m_posted = false;
    return m_nextSerial;
}

bool CNotificationQueue::TakeBefore(uint64_t end, UINotification& msg)
{
    std::lock_guard guard(m_lock);
    // Serials rise along the queue, so checking the front is enough: with end 5, entries with
    // serial 5 and later stay queued.
    if (m_queue.empty() || m_queue.front().serial >= end) return false;
    msg = std::move(m_queue.front().msg);
    m_queue.pop_front();
    return true;
}

size_t CNotificationQueue::Size() const
{
    std::lock_guard guard(m_lock);
    return m_queue.size();
}

void CNotificationQueue::Clear()
{
    std::lock_guard guard(m_lock);
    m_queue.clear();
}

void CNotificationQueue::Forget(const std::function<bool(const CControlUI*)>& gone)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_queue, [&](const Entry& e) { return gone(e.msg.sender); });
}

}  // namespace SkinUI
