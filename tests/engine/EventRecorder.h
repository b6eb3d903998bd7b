/*
 * Collects each (code, value, text) triple passed to the callback it hands out, under a mutex so
 * runner threads may report while a test reads. Add appends and wakes waiters, Events returns a
 * copy, and WaitForAny sleeps on the condition variable until a listed code is present.
 */
#pragma once
// Collects stage events from any thread and lets a test wait for them.
#include "download/StageCallback.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace enginetest {

struct Event {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e);
std::string Describe(const std::vector<Event>& events);

class EventRecorder {
public:
    StageCallback Callback() {
        // The lambda captures this, so the recorder must outlive whatever holds the callback.
        return [this](int32_t code, double value, const std::wstring& text) { Add({code, value, text}); };
    }
    void Add(Event e) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(e));
        }
        m_changed.notify_all();
    }
    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Event& e : Events()) codes.push_back(e.code);
        return codes;
    }
    // True once an event with one of `codes` has arrived (false on time-out).
    bool WaitForAny(std::initializer_list<int32_t> codes, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate scans events that have already arrived, so a code recorded before the call
        // makes it return true at once.
        return m_changed.wait_for(lock, timeout, [&] {
            for (const Event& e : m_events)
                for (int32_t c : codes)
                    if (e.code == c) return true;
            return false;
        });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

}  // namespace enginetest
