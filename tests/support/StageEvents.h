#pragma once
// Records the events a stage sends, from any thread, and lets a test wait
// for them; the engine's analytics task reports likewise. One recorder for
// the download and the engine suites.
#include "download/EngineSettings.h"
#include "download/StageCallback.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace stagetest {

struct Event {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e);
// One event a line, for failure messages.
std::string Describe(const std::vector<Event>& events);

// The codes that end a task: 1003, 1004, 1005.
inline bool IsTerminal(int32_t code) {
    return code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY;
}

class EventRecorder {
public:
    // Called after recording, on the sending thread (e.g. to restart on 1005).
    std::function<void(const Event&)> onEvent;

    StageCallback Callback() {
        return [this](int32_t code, double value, const std::wstring& text) { Add({code, value, text}); };
    }
    void Add(Event e) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
        }
        m_changed.notify_all();
        if (onEvent) onEvent(e);
    }

    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // True once an event with one of `codes` has arrived (false on time-out).
    bool WaitForAny(std::initializer_list<int32_t> codes, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const Event& e : m_events)
                for (int32_t c : codes)
                    if (e.code == c) return true;
            return false;
        });
    }

    // Waits until `terminals` task-ending events (1003/1004/1005) were sent.
    bool WaitForEnd(int terminals = 1, int seconds = 60) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] {
            int n = 0;
            for (const Event& e : m_events) n += IsTerminal(e.code);
            return n >= terminals;
        });
    }

    // Codes without progress events, in order.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Event& e : Events()) {
            if (e.code != DL_CODE_PROGRESS) codes.push_back(e.code);
        }
        return codes;
    }

    std::vector<double> Progress() const {
        std::vector<double> values;
        for (const Event& e : Events()) {
            if (e.code == DL_CODE_PROGRESS) values.push_back(e.value);
        }
        return values;
    }

    // The first event with `code` (code 0 when there is none). Progress
    // events may come between any two others, so events are looked up by
    // code, never by position.
    Event First(int32_t code) const {
        for (const Event& e : Events()) {
            if (e.code == code) return e;
        }
        return Event{0, 0.0, L""};
    }

    // The last non-progress event.
    Event Last() const {
        const auto events = Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->code != DL_CODE_PROGRESS) return *it;
        }
        return Event{0, 0.0, L""};
    }

    // The whole stream on one line, for failure messages.
    std::string Dump() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// Captures the analytics task reports of the engine.
class ReportRecorder {
public:
    TaskReporter Reporter() {
        return [this](const std::wstring& task, double, const std::wstring& reason, const InstallerProperties& props) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back({task, reason, props.count(L"AB") ? props.at(L"AB") : L""});
        };
    }
    struct Report {
        std::wstring task, reason, ab;
    };
    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

}  // namespace stagetest
