#pragma once
// Small helpers shared by the analytics tests.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/collector/BatchSender.h"
#include "analytics/collector/Diagnostics.h"

namespace testsupport {

// Collects the collector's diagnostic lines while alive.
class DiagnosticCapture {
public:
    DiagnosticCapture() {
        usage_analytics::SetDiagnosticSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~DiagnosticCapture() { usage_analytics::SetDiagnosticSink({}); }
    std::vector<std::string> lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::string last() {
        std::lock_guard lock(m_mutex);
        return m_lines.empty() ? std::string() : m_lines.back();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// What a scripted sender saw; shared with the test after the sender is handed over.
struct SendLog {
    std::mutex mutex;
    std::vector<std::string> batches;  // every batch text offered
    std::function<bool(const std::string&)> answer = [](const std::string&) { return true; };
};

class ScriptedSender : public usage_analytics::BatchSender {
public:
    explicit ScriptedSender(std::shared_ptr<SendLog> log) : BatchSender("scripted"), m_log(std::move(log)) {}
    bool Send(const std::string& batchText) override {
        std::lock_guard lock(m_log->mutex);
        m_log->batches.push_back(batchText);
        return m_log->answer(batchText);
    }

private:
    std::shared_ptr<SendLog> m_log;
};

// A private folder under the system temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-analytics-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testsupport
