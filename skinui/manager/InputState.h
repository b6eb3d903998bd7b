#pragma once
// Who the pointer and keys are with in one window: the focused control, the
// control under the pointer (hover) and those still owed a mouse-leave, the
// pressed control and whether this window holds the mouse capture, the
// control that took the last key down, and the last pointer position. The
// manager turns messages into events with it; this only keeps it
// consistent when controls go away. UI thread.
#include "skinui/render/Geometry.h"
#include "platform/Window.h"

#include <functional>
#include <vector>

namespace SkinUI {

class CControlUI;

class CInputState {
public:
    // Ends the window's hold of the mouse, if it has one.
    void ReleaseCapture(platform::WindowHandle window);
    // Forgets hover, pressed and key controls and the listeners, and the
    // capture with them; the focus stays.
    void ForgetPointer(platform::WindowHandle window);
    // Forgets every reference to the controls `gone` picks (a pressed one
    // takes the capture with it).
    void Forget(const std::function<bool(const CControlUI*)>& gone, platform::WindowHandle window);

    CControlUI* focus = nullptr;
    CControlUI* hover = nullptr;
    CControlUI* pressed = nullptr;
    CControlUI* keyControl = nullptr;
    // Controls owed a mouse-leave besides the hover control.
    std::vector<CControlUI*> leaveListeners;
    UIPoint lastMouse;
    bool mouseTracking = false;
    bool mouseCapture = false;
};

}  // namespace SkinUI
