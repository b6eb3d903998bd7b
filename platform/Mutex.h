#pragma once
// A lock the compiler can reason about: std::mutex behind the annotations of
// platform/ThreadSafety.h, so that Clang's -Wthread-safety proves that every
// member marked ZX_GUARDED_BY(lock) is touched only with that lock held.
// Standard C++ only: every layer above this one can use it on every target.
//
//   platform::Mutex m_mutex;
//   int m_count ZX_GUARDED_BY(m_mutex) = 0;
//   ...
//   platform::MutexLock lock(m_mutex);
//   lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return m_count > 0; });
//
// A condition's predicate is a function of its own to the analysis, so it
// says that it runs with the lock held (ZX_REQUIRES), as above.
#include "platform/ThreadSafety.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class ZX_CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() ZX_ACQUIRE() { m_mutex.lock(); }
    void Unlock() ZX_RELEASE() { m_mutex.unlock(); }

private:
    friend class MutexLock;
    std::mutex m_mutex;
};

// Holds a Mutex from construction to destruction, except between an
// Unlock() and the next Lock(); waits on condition variables with it.
class ZX_SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ZX_ACQUIRE(mutex) : m_lock(mutex.m_mutex) {}
    ~MutexLock() ZX_RELEASE() {}
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    // For work that must run without the lock in the middle of its scope.
    void Unlock() ZX_RELEASE() { m_lock.unlock(); }
    void Lock() ZX_ACQUIRE() { m_lock.lock(); }

    // Waits until `ready()` (called with the lock held) is true.
    template <class Ready>
    void Wait(std::condition_variable& changed, Ready ready) {
        changed.wait(m_lock, ready);
    }
    // Waits until `ready()` is true or `timeout` has passed; `ready()`'s last
    // answer.
    template <class Rep, class Period, class Ready>
    bool WaitFor(std::condition_variable& changed, std::chrono::duration<Rep, Period> timeout, Ready ready) {
        return changed.wait_for(m_lock, timeout, ready);
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

}  // namespace platform
