#pragma once
// The timer records of one manager: a control's timer id mapped to a system
// timer of the window (ids 17, 18 … after the first, wrapping below 255),
// started and stopped on the window when there is one. A killed record keeps
// its system id so that restarting reuses it. UI thread.
#include "platform/Window.h"

#include <functional>
#include <vector>

namespace SkinUI {

class CControlUI;

class CTimerTable {
public:
    struct Record {
        CControlUI* control;
        unsigned id;
        platform::WindowHandle window;
        unsigned systemId;
        bool killed;
    };

    // False when the timer already runs or the window refuses it.
    bool Set(CControlUI* control, unsigned id, unsigned elapseMs, platform::WindowHandle window);
    bool Kill(CControlUI* control, unsigned id, platform::WindowHandle window);
    // Stops and forgets every timer of the controls `gone` picks.
    void Forget(const std::function<bool(const CControlUI*)>& gone);
    // Stops and forgets every timer.
    void Clear();
    // The system id of a live timer, or -1.
    int SystemId(const CControlUI* control, unsigned id) const;
    // The live record of a system timer of `window`, or null.
    const Record* Find(uintptr_t systemId, platform::WindowHandle window) const;

private:
    std::vector<Record> m_records;
    unsigned m_counter = 4096;
};

}  // namespace SkinUI
