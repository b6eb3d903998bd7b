#pragma once
// Control pointers held across calls into controls and notifiers, which may
// destroy any control: the manager clears every watched pointer to a control
// that goes away, so the holder sees null instead of a dangling pointer.
// UI thread.
#include <algorithm>
#include <functional>
#include <vector>

namespace SkinUI {

class CControlUI;

class CControlWatches {
public:
    // Watches one control for its lifetime.
    class Watch {
    public:
        Watch(CControlWatches& watches, CControlUI* control) : m_watches(watches), m_control(control)
        {
            m_watches.Add(&m_control);
        }
        ~Watch() { m_watches.Remove(&m_control); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        CControlUI* get() const { return m_control; }

    private:
        CControlWatches& m_watches;
        CControlUI* m_control;
    };

    void Add(CControlUI** slot) { m_slots.push_back(slot); }
    void Remove(CControlUI** slot) { std::erase(m_slots, slot); }
    // Clears the watched pointers to the controls `gone` picks.
    void Forget(const std::function<bool(const CControlUI*)>& gone)
    {
        for (CControlUI** slot : m_slots)
            if (gone(*slot)) *slot = nullptr;
    }
    void ClearAll()
    {
        for (CControlUI** slot : m_slots) *slot = nullptr;
    }

private:
    std::vector<CControlUI**> m_slots;
};

}  // namespace SkinUI
