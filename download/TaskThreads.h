#pragma once
// The worker threads of one downloader. A new task joins the threads of the
// previous one first, except the calling thread itself: the orchestrator
// answers a retry request (1005) by starting the downloader again from inside
// the event, on the very thread that is ending. That thread is kept and
// joined by a later call or by destruction, so no thread is ever detached.
//
// Owner: the downloader; any of its threads may call in. JoinAll() is for the
// destructor; it also joins threads added while it runs.
#include "utils/Thread.h"

#include <memory>
#include <mutex>
#include <vector>

namespace download {

class TaskThreads {
public:
    TaskThreads() = default;
    ~TaskThreads() { JoinAll(); }
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    void JoinAllButCurrent();
    void JoinAll();
    // Starts the thread and keeps it; false (and nothing kept) when it cannot start.
    [[nodiscard]] bool StartAndKeep(std::unique_ptr<Utils::Thread> thread);

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Utils::Thread>> m_threads;
};

}  // namespace download
