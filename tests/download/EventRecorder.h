#pragma once
// Records the events a stage sends, from any thread, and lets a test wait for
// the end of a task. Prints the whole stream when a check fails.
#include "download/EngineSettings.h"
#include "download/StageCallback.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace dltest {

struct Event {
    int32_t code;
    double value;
    std::wstring text;
};

inline bool IsTerminal(int32_t code) {
    return code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY;
}

class EventRecorder {
public:
    // Called after recording, on the sending thread (e.g. to restart on 1005).
    std::function<void(const Event&)> onEvent;

    StageCallback Callback() {
        return [this](int32_t code, double value, const std::wstring& text) {
            Event event{code, value, text};
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_events.push_back(event);
            }
            m_changed.notify_all();
            if (onEvent) onEvent(event);
        };
    }

    // Waits until `terminals` task-ending events (1003/1004/1005) were sent.
    bool WaitForEnd(int terminals = 1, int seconds = 60) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] {
            int n = 0;
            for (const auto& e : m_events) n += IsTerminal(e.code);
            return n >= terminals;
        });
    }

    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // Codes without progress events, in order.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const auto& e : Events()) {
            if (e.code != DL_CODE_PROGRESS) codes.push_back(e.code);
        }
        return codes;
    }

    std::vector<double> Progress() const {
        std::vector<double> values;
        for (const auto& e : Events()) {
            if (e.code == DL_CODE_PROGRESS) values.push_back(e.value);
        }
        return values;
    }

    // The first event with `code` (code 0 when there is none). Progress
    // events may come between any two others, so events are looked up by
    // code, never by position.
    Event First(int32_t code) const {
        for (const auto& e : Events()) {
            if (e.code == code) return e;
        }
        return Event{0, 0.0, L""};
    }

    // The last non-progress event.
    Event Last() const {
        auto events = Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->code != DL_CODE_PROGRESS) return *it;
        }
        return Event{0, 0.0, L""};
    }

    std::string Dump() const {
        std::string out;
        for (const auto& e : Events()) {
            out += std::to_string(e.code) + "(" + std::to_string(e.value) + ",\"" + Narrow(e.text) + "\") ";
        }
        return out;
    }

private:
    static std::string Narrow(const std::wstring& text) {
        std::string out;
        for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
        return out;
    }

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

}  // namespace dltest
