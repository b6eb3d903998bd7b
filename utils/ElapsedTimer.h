#pragma once
#include "platform/Clock.h"

#include <cstdint>

namespace Utils {

// Seconds since Start(); the 32-bit tick difference wraps like the system's.
class ElapsedTimer {
public:
    void Start() {
        m_start = platform::GetTickCount();
        m_running = true;
    }
    void Stop() { m_running = false; }
    bool running() const { return m_running; }
    float Elapsed() const { return m_running ? ElapsedBetween(m_start, platform::GetTickCount()) : 0.0f; }

    static float ElapsedBetween(uint32_t start, uint32_t now) {
        return static_cast<float>(static_cast<uint32_t>(now - start)) / 1000.0f;
    }

    uint32_t m_start = 0;
    bool m_running = false;
};

}  // namespace Utils
