#include "download/StageTask.h"

namespace download {

bool StageTask::Start(const std::wstring& name, std::function<void()> body) {
    {
        platform::MutexLock lock(m_mutex);
        if (m_closed) return false;
    }
    JoinOthers();
    return Spawn(name, std::move(body));
}

bool StageTask::Spawn(const std::wstring& name, std::function<void()> body) {
    auto worker = std::make_unique<Utils::Thread>(nullptr, name, [body = std::move(body)](void*) -> uint32_t {
        body();
        return 0;
    });
    platform::MutexLock lock(m_mutex);
    // Started under the lock, so that Close() either sees the worker or
    // keeps it from starting.
    if (m_closed || !worker->Start()) return false;
    m_workers.push_back(std::move(worker));
    return true;
}

void StageTask::JoinOthers() {
    std::vector<std::unique_ptr<Utils::Thread>> ending;
    {
        platform::MutexLock lock(m_mutex);
        std::vector<std::unique_ptr<Utils::Thread>> kept;
        for (auto& worker : m_workers) (worker->IsCurrentThread() ? kept : ending).push_back(std::move(worker));
        m_workers = std::move(kept);
    }
    for (auto& worker : ending) worker->Join();
}

void StageTask::Close() {
    for (;;) {
        std::vector<std::unique_ptr<Utils::Thread>> ending;
        {
            platform::MutexLock lock(m_mutex);
            m_closed = true;
            if (m_workers.empty()) return;
            ending.swap(m_workers);
        }
        for (auto& worker : ending) worker->Join();
    }
}

void StageTask::Cancel() {
    {
        // Set under the lock: a Pause() between its check and its wait
        // would otherwise miss the wake-up.
        platform::MutexLock lock(m_mutex);
        m_cancelled = true;
    }
    m_cancel.notify_all();
}

bool StageTask::Pause(std::chrono::milliseconds duration) {
    platform::MutexLock lock(m_mutex);
    return !lock.WaitFor(m_cancel, duration, [this] { return m_cancelled.load(); });
}

}  // namespace download
