#pragma once
// Captures the trace lines (platform::DebugOutput) of the process for the
// object's lifetime, from any thread, instead of writing them out.
#include "platform/DebugOutput.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace testenv {

class TraceCapture {
public:
    TraceCapture() {
        platform::SetDebugSink([this](std::wstring_view line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~TraceCapture() { platform::SetDebugSink(nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::wstring> Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_lines;
};

}  // namespace testenv
