/*
 * Maps a (control, id, window) triple to a window timer. Set restarts a killed record under the
 * system id it kept, or takes a new id from a counter modulo 255. Kill stops the timer but keeps
 * its record. Forget and Clear stop live timers and erase their records. Find turns an incoming
 * system id back into its record.
 */
#include "skinui/manager/TimerTable.h"

namespace SkinUI {

bool CTimerTable::Set(CControlUI* control, unsigned id, unsigned elapseMs, platform::WindowHandle window)
{
    if (!control) return false;
    for (auto& record : m_records) {
        if (record.control == control && record.id == id && record.window == window) {
            // A matching record that is live means the timer already runs. A killed one is
            // restarted under its kept system id, and stays killed if the window refuses.
            if (!record.killed) return false;
            if (window && !platform::SetWindowTimer(window, record.systemId, elapseMs)) return false;
            record.killed = false;
            return true;
        }
    }
    // The counter starts at 4096, so the first id is 4097 % 255 = 17, followed by 18, 19 and so
    // on. After 254 the next id is 0, then 1.
    const unsigned systemId = (m_counter + 1) % 255;
    // SetWindowTimer answers with the id, so id 0 (after a wrap) cannot
    // report failure; it is taken as started.
    if (window && !platform::SetWindowTimer(window, systemId, elapseMs) && systemId != 0) return false;
    m_counter = systemId;
    // Without a window the record is still stored and counts as live, but no system timer runs for
    // it.
    m_records.push_back({control, id, window, systemId, false});
    return true;
}

bool CTimerTable::Kill(CControlUI* control, unsigned id, platform::WindowHandle window)
{
    for (auto& record : m_records) {
        if (record.control == control && record.id == id && record.window == window && !record.killed) {
            if (record.window) platform::KillWindowTimer(record.window, record.systemId);
            record.killed = true;
            return true;
        }
    }
    return false;
}

void CTimerTable::Forget(const std::function<bool(const CControlUI*)>& gone)
{
    // Only live timers that have a window are stopped here; killed ones were already stopped by
    // Kill.
    for (const Record& record : m_records)
        if (gone(record.control) && !record.killed && record.window)
            platform::KillWindowTimer(record.window, record.systemId);
    std::erase_if(m_records, [&](const Record& r) { return gone(r.control); });
}

void CTimerTable::Clear()
{
    Forget([](const CControlUI*) { return true; });
}

int CTimerTable::SystemId(const CControlUI* control, unsigned id) const
{
    // This lookup does not compare the window and returns the first live record that matches.
    for (const auto& record : m_records)
        if (record.control == control && record.id == id && !record.killed) return static_cast<int>(record.systemId);
    return -1;
}

const CTimerTable::Record* CTimerTable::Find(uintptr_t systemId, platform::WindowHandle window) const
{
    for (const auto& record : m_records)
        if (record.systemId == systemId && record.window == window && !record.killed) return &record;
    return nullptr;
}

}  // namespace SkinUI
