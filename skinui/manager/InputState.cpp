/*
 * Clears the references one window's input state holds when pointer tracking ends or when controls
 * go away.
 */
#include "skinui/manager/InputState.h"

namespace SkinUI {

void CInputState::ReleaseCapture(platform::WindowHandle window)
{
    // The platform capture is released only when this state holds it and a window exists. The flag
    // is cleared in every case.
    if (mouseCapture && window) platform::ReleaseMouseCapture();
    mouseCapture = false;
}

void CInputState::ForgetPointer(platform::WindowHandle window)
{
    ReleaseCapture(window);
    hover = pressed = keyControl = nullptr;
    leaveListeners.clear();
}

void CInputState::Forget(const std::function<bool(const CControlUI*)>& gone, platform::WindowHandle window)
{
    if (gone(focus)) focus = nullptr;
    if (gone(hover)) hover = nullptr;
    if (gone(keyControl)) keyControl = nullptr;
    // Losing the pressed control also ends the capture, so that no capture is left without a
    // control to receive it.
    if (gone(pressed)) {
        pressed = nullptr;
        ReleaseCapture(window);
    }
    std::erase_if(leaveListeners, gone);
}

}  // namespace SkinUI
