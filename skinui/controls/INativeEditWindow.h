#pragma once
// The native window that edits a CEditUI's text while the edit has the
// focus, as the controls see it. The window layer makes these windows and
// hands its factory down (CEditUI::SetNativeEditFactory), so controls never
// include it. Without a factory (offscreen managers, tools, tests) an edit
// is only painted.
//
// Ownership: a native edit window owns itself. It lives until its window is
// destroyed (it closes itself when it loses the keyboard focus) and then
// calls CEditUI::DetachNativeWindow. An owner destroyed first calls
// OwnerGone, after which the window never touches it again. UI thread only.
#include "skinui/render/Geometry.h"

#include <cstdint>
#include <string_view>

namespace SkinUI {

class CEditUI;

class INativeEditWindow {
public:
    // The edit moved or changed size: follow it (hidden when clipped away).
    virtual void Reposition() = 0;
    // A press on the edit outside the native window: the point is in the
    // client coordinates of the edit's window; the selection is cleared and
    // the caret goes to the point.
    virtual void ForwardClick(UIPoint point, uintptr_t keyState) = 0;
    virtual void SetText(std::wstring_view text) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetMaxChar(int maxChar) = 0;
    virtual void SetPasswordChar(wchar_t c) = 0;  // 0 shows the text
    // Ends editing soon (the window closes after the current message).
    virtual void Close() = 0;
    // The owner is being destroyed: forget it and destroy the window now.
    virtual void OwnerGone() = 0;

protected:
    ~INativeEditWindow() = default;
};

class INativeEditFactory {
public:
    // A native window editing `owner`, shown and focused, or null when none
    // can be made. The result owns itself (see above).
    virtual INativeEditWindow* Create(CEditUI& owner) = 0;
    // Ends the mouse capture of the edit's window, so that what the mouse
    // does next reaches the native window.
    virtual void ReleaseCapture(CEditUI& owner) = 0;

protected:
    ~INativeEditFactory() = default;
};

}  // namespace SkinUI
