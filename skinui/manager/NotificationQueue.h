#pragma once
// The asynchronous notifications of one manager: the only state of the
// manager that other threads touch, all of it under one lock. Workers queue
// (optionally merging with a queued notification of the same sender and
// type) and the window is woken once with kAsyncNotifyMessage until the UI
// thread takes a pass. A pass delivers only what was queued when it began.
#include "skinui/core/UIEvent.h"
#include "platform/Window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace SkinUI {

class CControlUI;

// The window message that wakes a manager to deliver its queued
// asynchronous notifications and delete what waits for delayed deletion.
constexpr uint32_t kAsyncNotifyMessage = WM_APP + 1;

class CNotificationQueue {
public:
    // The window to wake (null: none, nothing is posted); queuing works again.
    void Bind(platform::WindowHandle window);
    // The window is gone: the queue empties and refuses further entries.
    void WindowDestroyed();

    // Any thread. False when the window is gone (nobody would deliver it).
    bool Push(const UINotification& msg, bool coalesce);
    // Posts kAsyncNotifyMessage once until the next pass begins (any thread).
    void Wake();
    // Starts a pass: returns its end, and the next Wake posts again.
    uint64_t BeginPass();
    // Takes the oldest notification queued before `end`; false when none.
    bool TakeBefore(uint64_t end, UINotification& msg);
    size_t Size() const;
    void Clear();
    // Drops what the controls `gone` picks have sent.
    void Forget(const std::function<bool(const CControlUI*)>& gone);

private:
    struct Entry {
        uint64_t serial;  // order of queuing
        UINotification msg;
    };
    mutable std::mutex m_lock;
    platform::WindowHandle m_window = nullptr;
    bool m_windowGone = false;
    std::deque<Entry> m_queue;
    uint64_t m_nextSerial = 0;
    bool m_posted = false;  // the wake-up message is on its way
};

}  // namespace SkinUI
