#pragma once
// The window that edits a CEditUI while the edit has the focus: a child of
// the edit's window, of class "EditWnd" derived from the native "Edit"
// class, laid over the edit's text rectangle. It copies every change of its
// text back into the edit ("textchanged"), turns Enter into "return", takes
// its colours from the edit, and closes itself when the keyboard focus
// leaves it; the edit then paints its text itself again.
//
// Ownership: the object owns itself and is deleted after its window's last
// message; see skinui/controls/INativeEditWindow.h. UI thread only.
#include "skinui/controls/EditUI.h"
#include "skinui/controls/INativeEditWindow.h"
#include "skinui/window/NativeEdit.h"
#include "skinui/window/WindowWnd.h"

namespace SkinUI {

class CUIManager;

class CEditWnd : public CWindowWnd, public INativeEditWindow {
public:
    // Registers the native edit class and gives every CEditUI the factory
    // of these windows. Needs an open display; calling it again is harmless.
    static bool Install();
    // A window editing `owner`, shown and focused; null when the edit has
    // no window to live in (its manager is not bound to one) or creation
    // failed.
    static CEditWnd* Open(CEditUI& owner);
    // Where the window goes, in the edit window's client coordinates: the
    // text rectangle (item less text padding), narrowed to a band of the
    // font's height centred vertically when the font is smaller, clipped by
    // the ancestors; empty when nothing of it shows.
    static UIRect CalculatePos(const CEditUI& owner, int fontHeight);

    void Reposition() override;
    void ForwardClick(UIPoint point, uintptr_t keyState) override;
    void SetText(std::wstring_view text) override;
    void SetReadOnly(bool readOnly) override;
    void SetMaxChar(int maxChar) override;
    void SetPasswordChar(wchar_t c) override;
    void Close() override;
    void OwnerGone() override;

protected:
    std::wstring_view GetWindowClassName() const override { return L"EditWnd"; }
    const wchar_t* GetBaseClassName() const override { return kNativeEditClassName; }
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnWindowGone() override;

private:
    CEditWnd() = default;
    ~CEditWnd() override = default;
    bool Init(CEditUI& owner, CUIManager& manager);
    void OnTextChanged();
    void OnKillFocus(HWND newFocus);
    void FillColors(EditColors& colors) const;

    CEditUI* m_owner = nullptr;
    CUIManager* m_manager = nullptr;
    HWND m_window = nullptr;  // still known in OnWindowGone, after m_hWnd is cleared
    bool m_init = false;      // changes before this are Init's own
    bool m_opening = false;   // Open deletes the object if the window dies meanwhile
};

}  // namespace SkinUI
