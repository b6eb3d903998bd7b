/*
 * Logs each handled mouse message and each presenting paint, with times taken around the base
 * class's handling. RunUntil and RunFor pump messages through RunOneMessage, bounded by a watchdog
 * timer whose firing only sets a flag that the loop checks. FirstAfter searches the log that
 * HandleMessage fills.
 */
#include "TimedFrame.h"

// Reserving up front keeps push_back from reallocating during timed steps until 4096 events are
// logged.
CTimedFrame::CTimedFrame(SkinUI::SkinFrameSettings settings) : CSkinFrame(std::move(settings)) { m_log.reserve(4096); }

const CTimedFrame::Event* CTimedFrame::FirstAfter(uint32_t after, uint32_t message) const
{
    size_t i = 0;
    // A nonzero `after` moves the search past the first `after` event; without one, nothing counts
    // yet.
    if (after != 0) {
        while (i < m_log.size() && m_log[i].message != after) ++i;
        if (i == m_log.size()) return nullptr;
        ++i;
    }
    for (; i < m_log.size(); ++i)
        if (m_log[i].message == message) return &m_log[i];
    return nullptr;
}

intptr_t CTimedFrame::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case WM_TIMER:
        // Other timers go to the base class; the watchdog's is consumed here.
        if (wParam != kWatchdogTimer) break;
        m_watchdogFired = true;
        return 0;
    case WM_PAINT: {
        // Only a paint with something to update presents pixels.
        platform::WinRect pending;
        // Read before the base class handles the paint, so the logged area is the region that
        // paint covers.
        const bool presents = platform::GetWindowUpdateRect(m_hWnd, pending);
        const BenchClock::time_point began = BenchClock::now();
        const intptr_t result = CSkinFrame::HandleMessage(message, wParam, lParam);
        if (presents) m_log.push_back({message, began, BenchClock::now(), pending});
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const BenchClock::time_point began = BenchClock::now();
        const intptr_t result = CSkinFrame::HandleMessage(message, wParam, lParam);
        m_log.push_back({message, began, BenchClock::now(), {}});
        return result;
    }
    default: break;
    }
    return CSkinFrame::HandleMessage(message, wParam, lParam);
}

void CTimedFrame::ArmWatchdog(uint32_t ms)
{
    m_watchdogFired = false;
    platform::SetWindowTimer(m_hWnd, kWatchdogTimer, ms);
}

void CTimedFrame::DisarmWatchdog() { platform::KillWindowTimer(m_hWnd, kWatchdogTimer); }

bool CTimedFrame::RunOneMessage()
{
    platform::WindowMessage msg;
    if (!platform::GetThreadMessage(msg)) {
        // Posting the quit again leaves it in the queue for an outer message loop.
        platform::PostThreadQuit(static_cast<int>(msg.wParam));
        return false;
    }
    platform::TranslateWindowMessage(msg);
    platform::DispatchWindowMessage(msg);
    return true;
}

void CTimedFrame::RunFor(uint32_t ms)
{
    (void)RunUntil([] { return false; }, ms);
}
