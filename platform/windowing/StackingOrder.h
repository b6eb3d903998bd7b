#pragma once
// The stacking order of top-level windows, topmost first: WS_EX_TOPMOST
// windows form a band above the others, and a window is always above the
// window that owns it unless it was placed below it (PlaceBelow). Kept by the window manager (GetTopLevelWindows) and by
// the headless display (what is drawn over what, what is under the pointer).
#include "platform/Window.h"

#include <vector>

namespace platform::windowing {

class StackingOrder {
public:
    // Placed at the top of its band. An owned window joins its owner's band
    // when the owner is topmost.
    void Add(WindowHandle window, WindowHandle owner, bool topmost);
    void Remove(WindowHandle window);
    // The window and the windows it owns (directly or not) go to the top of
    // their band, the owned ones above it in their present order.
    void Raise(WindowHandle window);
    void SetTopmost(WindowHandle window, bool topmost);
    // Keeps `window` directly below `reference` from now on, whatever
    // raises either of them (a drop shadow under its window, even when the
    // shadow is owned by it); a null or unknown reference ends that.
    void PlaceBelow(WindowHandle window, WindowHandle reference);
    bool Contains(WindowHandle window) const;
    std::vector<WindowHandle> TopFirst() const;

private:
    struct Entry {
        WindowHandle window;
        WindowHandle owner;
        bool topmost;
        WindowHandle beneath = nullptr;  // kept directly below this window
    };
    void SettleBeneath();
    bool Owns(WindowHandle owner, WindowHandle window) const;
    size_t BandTop(bool topmost) const;
    int IndexOf(WindowHandle window) const;

    std::vector<Entry> m_entries;  // topmost first
};

}  // namespace platform::windowing
