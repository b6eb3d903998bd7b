#include "utils/Thread.h"

#include "platform/CrashHandler.h"
#include "platform/ThreadInfo.h"
#include "utils/Convert.h"
#include "utils/Log.h"

namespace Utils {

Thread::Thread(void* parameter, std::wstring name, Body body)
    : m_body(std::move(body)), m_parameter(parameter), m_name(std::move(name)) {
    try {
        m_thread = std::thread([this] { CallBack(); });
    } catch (...) {
        return;  // no thread: Start() reports false
    }
    platform::MutexLock lock(m_gateMutex);
    lock.Wait(m_gate, [this]() ZX_REQUIRES(m_gateMutex) { return m_idReady; });
}

Thread::~Thread() {
    {
        platform::MutexLock lock(m_gateMutex);
        m_released = true;  // a never-started thread leaves without running the body
    }
    m_gate.notify_all();
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        // Destroyed by its own body: nothing can join it any more.
        m_thread.detach();
    }
    Join();
    m_name.clear();
    m_body = nullptr;
}

bool Thread::Start() {
    if (!m_thread.joinable()) return false;
    {
        platform::MutexLock lock(m_gateMutex);
        if (m_released) return false;
        m_released = true;
        m_run = true;
    }
    m_gate.notify_all();
    return true;
}

void Thread::Join() {
    if (!m_thread.joinable()) return;
    {
        platform::MutexLock lock(m_gateMutex);
        if (!m_released) {
            // Joining a thread that was never started would wait forever.
            m_released = true;
        }
    }
    m_gate.notify_all();
    // A thread cannot join itself: leave it joinable for its owner.
    if (m_thread.get_id() == std::this_thread::get_id()) return;
    m_thread.join();
    m_id = static_cast<uint32_t>(-1);
}

bool Thread::IsCurrentThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

void Thread::CallBack() {
    platform::PrepareThreadForCrashReports();
    const uint32_t tid = platform::CurrentThreadId();
    platform::SetCurrentThreadName(m_name.empty() ? "t" + std::to_string(tid) : ToNarrow(m_name, CP_ANSI));
    bool run = false;
    {
        platform::MutexLock lock(m_gateMutex);
        m_id = tid;
        m_idReady = true;
        m_gate.notify_all();
        lock.Wait(m_gate, [this]() ZX_REQUIRES(m_gateMutex) { return m_released; });
        run = m_run;
    }
    if (!run) return;
    UTILS_LOG(L"THREAD BEGIN");
    try {
        if (m_body) m_body(m_parameter);
    } catch (...) {
        // An exception must not leave the thread; the body's result is unused anyway.
    }
    UTILS_LOG(L"THREAD END");
}

}  // namespace Utils
