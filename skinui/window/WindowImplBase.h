#pragma once
// A skinned top-level window: at creation it loads its layout from the skin
// source it names, builds the control tree into its own CUIManager and
// attaches it; afterwards it answers the non-client questions itself
// (no system frame, caption dragging by the layout's "caption" rectangle,
// resize borders from "sizebox", rounded corners from "roundcorner"),
// turns the title-bar buttons "closebtn", "minbtn", "maxbtn" and
// "restorebtn" into system commands, closes on Escape, and receives its
// manager's notifications through its message map ("click" -> OnClick).
//
// Message handlers get (message, wParam, lParam, handled): `handled` comes
// in false; a handler that answers the message sets it to true. Unanswered
// messages go to OnOtherMessage, then to the manager, then to the default
// procedure. The object and its window live on the thread that created it.
//
// A layout that yields no control tree ends the process with exit status 1
// after an error message (a line on standard error; on a desktop also a
// message box): a window without its skin is of no use.
#include "skinui/builder/SkinBuilder.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/NotifyPump.h"
#include "skinui/window/WindowWnd.h"

#include <cstdint>
#include <string>

namespace SkinUI {

// Where a window's layout and images come from.
enum class SkinSourceType {
    File = 1,             // loose files under the resource path
    ArchiveFile = 2,      // a 7z file under the resource path
    ModuleResource = 3,   // the layout is resource ("xml", id) of the program
    ArchiveResource = 4,  // the 7z archive is resource ("ZIPRES", id) of the program
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override;

    CUIManager& GetManager() { return m_manager; }
    const CUIManager& GetManager() const { return m_manager; }

    // INotifyUI: the message map chain (virtual windows first).
    void Notify(UINotification& msg) override;
    // IMessageFilterUI, as the window's pre-filter: Enter and Escape go to OnDefaultKey.
    intptr_t FilterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    // IDialogBuilderCallback: no controls of its own.
    CControlUI* CreateCustomControl(std::wstring_view name) override;

    // "click" from the message map: the title-bar buttons.
    virtual void OnClick(UINotification& msg);

    static const MessageEntry kMessageEntries[];
    static const MessageMap kMessageMap;
    const MessageMap* GetMessageMap() const override { return &kMessageMap; }

protected:
    // After the tree is attached (during WM_CREATE, before the first paint).
    virtual void OnWindowReady() {}
    // The folder below the program's folder with the skin, used when no
    // resource path is set; the layout (file name, XML text, or a decimal
    // resource id for ModuleResource).
    virtual std::wstring GetSkinDirectory() const = 0;
    virtual std::wstring GetLayoutFile() const = 0;
    // Escape closes with code 1 (true: the key was used); Enter does nothing.
    virtual bool OnDefaultKey(uintptr_t key);
    virtual SkinSourceType GetSkinSourceType() const { return SkinSourceType::File; }
    virtual std::wstring GetSkinArchiveName() const { return {}; }
    virtual uint32_t GetSkinResourceId() const { return 0; }

    virtual intptr_t OnClose(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnDestroy(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnNcActivate(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnNcCalcSize(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnNcPaint(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnNcHitTest(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnGetMinMaxInfo(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnMouseWheel(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnMouseHover(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnSize(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnChar(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnSysCommand(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnCreate(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnKeyDown(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnKillFocus(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnSetFocus(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnLButtonDown(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnLButtonUp(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnMouseMove(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled);
    // The window's style without the caption bits.
    uint32_t GetStyle() const;

    uint32_t GetWindowClassStyle() const override { return CS_DBLCLKS; }
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Leaves the manager's filter and notifier lists; a derived window may
    // delete itself after calling this.
    void OnWindowGone() override;

    CUIManager m_manager;

private:
    // Skin source set-up, build and attach; false when there is no skin
    // (the archive resource is missing): the window then stays empty.
    bool LoadSkin();
    void ApplyInitialSize();
};

}  // namespace SkinUI
