#pragma once
// Lets the calling thread's window messages run for a while, so that a
// window stays painted and responsive during a short wait on the UI thread.
#include "platform/Window.h"

#include <chrono>
#include <thread>

namespace SkinUI {

// Dispatches the thread's messages for about `milliseconds`; returns early
// (leaving the quit message queued) when the thread is asked to quit.
inline void PumpMessages(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!platform::PumpPendingMessages()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace SkinUI
