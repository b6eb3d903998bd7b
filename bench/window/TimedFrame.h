#pragma once
// A skinned frame that notes when its messages were handled: each paint it
// presented and each mouse message, with the steady-clock times taken just
// before and just after the base class handled it (for WM_PAINT, "after"
// is once the pixels went to the display). The benchmark compares those
// times with the moment it caused them. A watchdog timer bounds every wait.
// UI thread only.
#include "skinui/window/SkinFrame.h"

#include <chrono>
#include <cstdint>
#include <vector>

using BenchClock = std::chrono::steady_clock;

class CTimedFrame : public SkinUI::CSkinFrame {
public:
    struct Event {
        uint32_t message = 0;          // WM_PAINT (presented), WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP
        BenchClock::time_point began;  // before the base class handled it
        BenchClock::time_point at;     // after
        platform::WinRect area;        // WM_PAINT: the update region it painted
    };

    explicit CTimedFrame(SkinUI::SkinFrameSettings settings);

    // Keeps the log's storage, so that logging allocates nothing afterwards.
    void ClearLog() { m_log.clear(); }
    const std::vector<Event>& Log() const { return m_log; }
    // The first event `message` logged after the first `after` (any event
    // when `after` is 0); null when there is none yet.
    const Event* FirstAfter(uint32_t after, uint32_t message) const;

    // Runs the thread's messages until `done()` holds or `timeoutMs` passes;
    // false on time-out or WM_QUIT.
    template <class Done>
    bool RunUntil(Done done, uint32_t timeoutMs)
    {
        ArmWatchdog(timeoutMs);
        while (!done() && !m_watchdogFired) {
            if (!RunOneMessage()) break;
        }
        DisarmWatchdog();
        return done();
    }
    // Runs the thread's messages for `ms` (lets hover states, notifications
    // and the shadow settle).
    void RunFor(uint32_t ms);

protected:
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    static constexpr uintptr_t kWatchdogTimer = 0x5A17;
    void ArmWatchdog(uint32_t ms);
    void DisarmWatchdog();
    bool RunOneMessage();

    std::vector<Event> m_log;
    bool m_watchdogFired = false;
};
