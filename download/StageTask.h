#pragma once
// The worker threads of one engine stage (a downloader or a package runner)
// and the cancellation of its work. Each stage only writes what its task does;
// starting, restarting, waiting, pausing and stopping are done here.
//
// A run begins with Start(), which joins the workers of earlier runs first,
// except the calling thread itself: the orchestrator answers a retry request
// (1005) by starting the downloader again from inside the event, on the very
// worker that is ending. That worker is kept and joined by a later Start(),
// JoinOthers() or Close(), so no thread is detached and none joins itself.
// Workers that a run hands its work on to (the multi-part download's ranges
// and its waiting thread) are added with Spawn() and joined the same way.
//
// Cancel() wakes every Pause() at once and makes later ones return at once,
// so a pause between attempts never delays destruction.
//
// Owner: the stage object; any of its threads may call in. The owner's
// destructor calls Close() (after Cancel() when the work should stop rather
// than finish) before the members the workers use go away.
#include "platform/Mutex.h"
#include "utils/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace download {

class StageTask {
public:
    StageTask() = default;
    ~StageTask() { Close(); }
    StageTask(const StageTask&) = delete;
    StageTask& operator=(const StageTask&) = delete;

    // Joins every other worker, then runs `body` on a new worker named
    // `name`. False when the task is closed or no thread could be started.
    [[nodiscard]] bool Start(const std::wstring& name, std::function<void()> body);
    // Runs `body` on a further worker without joining anything first. False
    // when the task is closed or no thread could be started.
    [[nodiscard]] bool Spawn(const std::wstring& name, std::function<void()> body);
    // Waits for every worker except the calling thread.
    void JoinOthers();
    // No worker starts afterwards; waits for every worker, also for those
    // started while it waits.
    void Close();

    void Cancel();
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }
    // Waits `duration`, or until Cancel(); false when cancelled.
    bool Pause(std::chrono::milliseconds duration);

private:
    platform::Mutex m_mutex;  // also serialises Cancel() with the cancellation wait
    std::condition_variable m_cancel;
    std::atomic<bool> m_cancelled{false};
    bool m_closed ZX_GUARDED_BY(m_mutex) = false;
    std::vector<std::unique_ptr<Utils::Thread>> m_workers ZX_GUARDED_BY(m_mutex);
};

}  // namespace download
