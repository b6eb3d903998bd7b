/*
 * Keeps the started threads in a list guarded by a mutex. Joins always happen after the lock is
 * released, so a thread being joined can still call StartAndKeep without deadlocking.
 */
#include "download/TaskThreads.h"

namespace download {

void TaskThreads::JoinAllButCurrent() {
    std::vector<std::unique_ptr<Utils::Thread>> ending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::unique_ptr<Utils::Thread>> kept;
        for (auto& thread : m_threads) {
            (thread->IsCurrentThread() ? kept : ending).push_back(std::move(thread));
        }
        m_threads = std::move(kept);
    }
    for (auto& thread : ending) thread->Join();
}

void TaskThreads::JoinAll() {
    // Threads joined in one pass may have added new ones, so the loop repeats until the list is
    // empty.
    for (;;) {
        std::vector<std::unique_ptr<Utils::Thread>> ending;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_threads.empty()) return;
            ending.swap(m_threads);
        }
        for (auto& thread : ending) thread->Join();
    }
}

bool TaskThreads::StartAndKeep(std::unique_ptr<Utils::Thread> thread) {
    if (!thread) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A failed start returns before push_back, so the unique_ptr destroys the thread object on
    // return.
    if (!thread->Start()) return false;
    m_threads.push_back(std::move(thread));
    return true;
}

}  // namespace download
