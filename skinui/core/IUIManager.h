#pragma once
// What a control needs from the manager of its window. CUIManager implements
// it; tests implement it with a recorder, so controls and layouts run
// without any window. Every call happens on the window's (UI) thread.
#include "skinui/core/UIEvent.h"
#include "skinui/render/Font.h"
#include "skinui/render/Geometry.h"
#include "skinui/render/ImageInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class CControlUI;

// The mouse cursors a control may ask for while the pointer is over it.
enum class UICursor { Arrow, Hand, IBeam };

class IUIManager {
public:
    virtual ~IUIManager() = default;

    // Repainting and layout.
    virtual void Invalidate(const UIRect& rect) = 0;
    virtual void NeedUpdate() = 0;  // lay out before the next paint
    virtual void InvalidateTabOrder() = 0;

    // Resources. Fonts fall back to the default font (never null); an image
    // that cannot be loaded is null and draws nothing.
    virtual const CFont* GetFont(int id) = 0;
    virtual const CFont* GetDefaultFont() = 0;
    virtual const TImageInfo* GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask) = 0;
    // The image as images described with hsl='true' are drawn: recoloured
    // by the process-wide HSL setting while it is on.
    virtual const TImageInfo* GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask)
    {
        return GetImageEx(name, type, mask);
    }
    virtual UIColor GetDefaultFontColor() const = 0;
    virtual UIColor GetDefaultDisabledColor() const = 0;

    // Notifications, timers, focus.
    virtual void SendNotification(CControlUI* sender, std::wstring_view type, uintptr_t wParam = 0, intptr_t lParam = 0,
                                  bool async = false, bool coalesce = false) = 0;
    virtual bool SetTimer(CControlUI* control, unsigned id, unsigned elapseMs) = 0;
    virtual bool KillTimer(CControlUI* control, unsigned id) = 0;
    virtual void KillTimer(CControlUI* control) = 0;
    virtual void SetFocus(CControlUI* control, bool takeWindowFocus = true) = 0;
    virtual CControlUI* GetFocus() const = 0;
    // The cursor's shape, asked for while a control handles UIEVENT_SETCURSOR.
    virtual void SetCursor(UICursor cursor) = 0;

    // Name map: false (and the old name kept) when another control holds it.
    virtual bool RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName) = 0;
    // Option groups of the window.
    virtual void AddOptionGroup(const std::wstring& group, CControlUI* control) = 0;
    virtual void RemoveOptionGroup(const std::wstring& group, CControlUI* control) = 0;
    virtual const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) = 0;

    // A control that is being destroyed: forget every reference to it.
    virtual void ReapObjects(CControlUI* control) = 0;
};

}  // namespace SkinUI
