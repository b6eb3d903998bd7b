#pragma once
// Small helpers shared by the analytics tests; what differs between the
// targets is in TestSupport.cpp.
#include "TempDir.h"
#include "TestEnvironment.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/collector/BatchSender.h"
#include "analytics/collector/Diagnostics.h"

namespace testsupport {

// Environment variables and ending children: tests/support/TestEnvironment.h.
using testenv::GetEnv;
using testenv::KillProcess;
using testenv::SetEnv;
using testenv::UnsetEnv;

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
// The path is UTF-8; File() joins with "/", which both targets accept.
class TempFolder : public testenv::TempDir {
public:
    TempFolder();
    std::string File(const std::string& name) const { return path() + "/" + name; }
};

// The environment of this process (inherited by its children), in UTF-8.

// Sets (or, with nullopt, removes) one variable for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

// The folder the tracker keeps its files in (the local application data).
// On Linux a private folder that XDG_DATA_HOME names for the object's
// lifetime. On Windows the user's real folder, which no variable moves: the
// analytics folders of `appNames` (and TVLocal, when nothing else is left in
// it) are removed before and after, and the tests that use it hold a
// resource lock.
class DataFolder {
public:
    explicit DataFolder(std::vector<std::string> appNames);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& path() const { return m_path; }  // UTF-8, no separator at the end
    // Where the tracker of `appName` keeps its files, with the target's
    // separator, ending in one.
    std::string AnalyticsDir(const std::string& appName) const;

private:
    void RemoveAnalyticsFolders() const;
    std::vector<std::string> m_appNames;
    std::unique_ptr<TempFolder> m_private;
    std::unique_ptr<ScopedEnv> m_variable;
    std::string m_path;
};

// What the targets do differently, for the tests that see it.
struct TargetFacts {
    std::string osFamily;          // "$os", "tv_app_platform" and the user agent's system
    uint32_t accessViolationExit;  // exit status of a child killed by a null store
};
const TargetFacts& Target();

// The user's locale and primary screen as a tracker sees them, for the
// object's lifetime. On Linux the locale variables say zh_CN.UTF-8 and no
// display is named. On Windows both come from the system settings and stay
// as they are; what the tracker should report is read from the system by
// other calls than the platform layer makes.
class PinnedMachine {
public:
    PinnedMachine();
    std::string locale, language, country;  // as the tracker splits the locale
    int screenWidth = 0, screenHeight = 0;

private:
    std::vector<std::unique_ptr<ScopedEnv>> m_variables;
};

// Local times in UTC for the object's lifetime. On Linux through TZ. A
// Windows program cannot choose its zone: the system's must be UTC (under
// Wine the Linux side's TZ decides it); ok() says whether it is.
class UtcTimeZone {
public:
    UtcTimeZone();
    ~UtcTimeZone();
    UtcTimeZone(const UtcTimeZone&) = delete;
    UtcTimeZone& operator=(const UtcTimeZone&) = delete;
    bool ok() const { return m_ok; }
    const char* why() const;  // for a failed ok()

private:
    std::unique_ptr<ScopedEnv> m_variable;
    bool m_ok = true;
};

}  // namespace testsupport
