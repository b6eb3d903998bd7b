/*
 * Keeps the top-level windows in one vector, topmost first. Entries flagged topmost sit in a
 * leading band, and Add and Raise insert at the top of the right band. Raise carries the windows a
 * window owns, found by walking owner links, up with it. Every change that can move an entry ends
 * in SettleBeneath, which puts each pinned entry back directly below its reference, so a
 * PlaceBelow pin holds through later raises. All lookups are linear scans of the vector.
 */
#include "platform/windowing/StackingOrder.h"

#include <algorithm>

namespace platform::windowing {

int StackingOrder::IndexOf(WindowHandle window) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].window == window) return static_cast<int>(i);
    return -1;
}

bool StackingOrder::Contains(WindowHandle window) const { return IndexOf(window) >= 0; }

// The normal band starts after the leading run of topmost entries; for example, with topmost,
// topmost, normal it returns 2, and 0 when the first entry is normal.
size_t StackingOrder::BandTop(bool topmost) const {
    if (topmost) return 0;
    size_t i = 0;
    while (i < m_entries.size() && m_entries[i].topmost) ++i;
    return i;
}

// Follows owner links upward, so indirect ownership counts. It stops when an owner is not in the
// order, and after 64 steps, which also ends an owner cycle.
bool StackingOrder::Owns(WindowHandle owner, WindowHandle window) const {
    for (int guard = 0; guard < 64 && window; ++guard) {
        const int i = IndexOf(window);
        if (i < 0) return false;
        window = m_entries[i].owner;
        if (window == owner) return true;
    }
    return false;
}

void StackingOrder::Add(WindowHandle window, WindowHandle owner, bool topmost) {
    if (!window || Contains(window)) return;
    const int ownerIndex = IndexOf(owner);
    // A window owned by a topmost window is forced into the topmost band, so it can still be
    // stacked above its owner.
    if (ownerIndex >= 0 && m_entries[ownerIndex].topmost) topmost = true;
    m_entries.insert(m_entries.begin() + static_cast<long>(BandTop(topmost)), Entry{window, owner, topmost});
    SettleBeneath();
}

void StackingOrder::Remove(WindowHandle window) {
    const int i = IndexOf(window);
    if (i >= 0) m_entries.erase(m_entries.begin() + i);
    for (Entry& e : m_entries)
        if (e.beneath == window) e.beneath = nullptr;
}

// Owned windows that are not pinned by PlaceBelow keep their order and go above the window, and
// the window is appended last in the group. For example, with [A, B owned by C, C], raising C
// gives group [B, C] and rest [A], so the result is [B, C, A]. Pinned owned windows stay in
// `rest`, and SettleBeneath moves them back under their reference.
void StackingOrder::Raise(WindowHandle window) {
    const int i = IndexOf(window);
    if (i < 0) return;
    const Entry self = m_entries[i];
    std::vector<Entry> group;
    std::vector<Entry> rest;
    for (const Entry& e : m_entries) {
        if (e.window == window) continue;
        (Owns(window, e.window) && !e.beneath ? group : rest).push_back(e);
    }
    group.push_back(self);
    m_entries = std::move(rest);
    m_entries.insert(m_entries.begin() + static_cast<long>(BandTop(self.topmost)), group.begin(), group.end());
    SettleBeneath();
}

void StackingOrder::PlaceBelow(WindowHandle window, WindowHandle reference) {
    const int i = IndexOf(window);
    if (i < 0) return;
    // A self-reference, a null reference or an unknown reference clears the pin.
    m_entries[i].beneath = (reference != window && IndexOf(reference) >= 0) ? reference : nullptr;
    SettleBeneath();
}

// One move can push another pinned entry off its place, as in chains of pins, so this makes up to
// one pass per entry and stops at the first pass that moves nothing.
void StackingOrder::SettleBeneath() {
    for (size_t pass = 0; pass < m_entries.size(); ++pass) {
        bool moved = false;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry e = m_entries[i];
            if (!e.beneath) continue;
            const int ref = IndexOf(e.beneath);
            if (ref < 0 || ref + 1 == static_cast<int>(i)) continue;
            m_entries.erase(m_entries.begin() + static_cast<long>(i));
            // The reference's index is looked up again because erasing an entry above it shifts it
            // up by one.
            const int at = IndexOf(e.beneath) + 1;
            m_entries.insert(m_entries.begin() + at, e);
            moved = true;
        }
        if (!moved) return;
    }
}

void StackingOrder::SetTopmost(WindowHandle window, bool topmost) {
    const int i = IndexOf(window);
    if (i < 0 || m_entries[i].topmost == topmost) return;
    m_entries[i].topmost = topmost;
    // After the band changes, Raise puts the window at the top of its new band with its owned
    // windows.
    Raise(window);
}

std::vector<WindowHandle> StackingOrder::TopFirst() const {
    std::vector<WindowHandle> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries) out.push_back(e.window);
    return out;
}

}  // namespace platform::windowing
