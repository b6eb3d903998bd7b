#pragma once
// One worker thread. Created suspended (behind a start gate), started with
// Start(), joined by Join() or by destruction — without a time limit, so the
// owner must make the body finish first. Owned and joined by the thread that
// created it.
#include "platform/Mutex.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace Utils {

class Thread {
public:
    using Body = std::function<uint32_t(void*)>;

    Thread(void* parameter, std::wstring name, Body body);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when there is no thread or it was already started.
    [[nodiscard]] bool Start();
    // Waits for the thread; does nothing when called on the thread itself
    // (the owner joins it later).
    void Join();

    uint32_t id() const { return m_id; }  // (uint32_t)-1 when there is no thread
    bool joinable() const { return m_thread.joinable(); }
    // True when called on this object's own thread.
    bool IsCurrentThread() const;

private:
    void CallBack();

    // Written by the thread under the gate before the constructor returns,
    // and by Join() once the thread has ended; read without the lock.
    uint32_t m_id = static_cast<uint32_t>(-1);
    std::thread m_thread;
    Body m_body;
    void* m_parameter = nullptr;
    std::wstring m_name;

    platform::Mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_released ZX_GUARDED_BY(m_gateMutex) = false;  // Start() or destruction opened the gate
    bool m_run ZX_GUARDED_BY(m_gateMutex) = false;       // the body should run
    bool m_idReady ZX_GUARDED_BY(m_gateMutex) = false;
};

}  // namespace Utils
