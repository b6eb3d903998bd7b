#pragma once
// A single-line text field: state images, the text (or the hint when empty,
// or password characters) in the text rectangle. While it has the focus a
// native edit window from the window layer lies over the text rectangle and
// does the editing; every change there comes back as the edit's text with a
// "textchanged" notification, Enter as "return".
#include "skinui/controls/INativeEditWindow.h"
#include "skinui/controls/LabelUI.h"

namespace SkinUI {

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;
    std::wstring_view GetClass() const override { return L"Edit"; }
    void* FindInterface(std::wstring_view name) override;
    unsigned GetFlags() const override { return IsEnabled() ? 3u : 0u; }

    // Process-wide; not owned. Null (the default): no native windows.
    static void SetNativeEditFactory(INativeEditFactory* factory);
    static INativeEditFactory* GetNativeEditFactory();
    // The window editing this edit now, or null.
    INativeEditWindow* GetNativeWindow() const { return m_window; }
    // Called by the native window: it is going away.
    void DetachNativeWindow(INativeEditWindow* window);
    // Called by the native window: its whole text after a change (not sent
    // back to it).
    void ReceiveNativeText(std::wstring_view text);

    void SetText(std::wstring_view text) override;
    // Moving (Move goes through here too) takes the native window along.
    void SetPos(UIRect rc, bool invalidate = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    int GetMaxChar() const { return m_maxChar; }
    void SetMaxChar(int maxChar);
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool IsPasswordMode() const { return m_password; }
    void SetPasswordMode(bool password);
    wchar_t GetPasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(wchar_t c);
    bool IsAutoSelAll() const { return m_autoSelAll; }
    unsigned GetWindowStyles() const { return m_windowStyles; }
    const std::wstring& GetTipValue() const { return m_tipValue; }
    void SetTipValue(std::wstring_view tip);
    UIColor GetNativeBkColor() const { return m_nativeBkColor; }
    UIColor GetNativeTextColor() const { return m_nativeTextColor; }

    void PaintStatusImage(CRenderCanvas& canvas) override;
    void PaintText(CRenderCanvas& canvas) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoEvent(TEventUI& event) override;

private:
    void OpenNativeWindow();
    void CloseNativeWindow();

    INativeEditWindow* m_window = nullptr;  // owns itself; detaches before it goes
    int m_maxChar = 255;
    bool m_readOnly = false;
    bool m_password = false;
    wchar_t m_passwordChar = L'*';
    bool m_autoSelAll = false;
    unsigned m_windowStyles = 0;
    UIColor m_nativeBkColor = 0xFFFFFFFF;
    UIColor m_nativeTextColor = 0;
    std::wstring m_tipValue;
    UIColor m_tipValueColor = 0xFFBAC0C5;
    unsigned m_editState = 0;
    TDrawInfo m_normalImage, m_hotImage, m_focusedImage, m_disabledImage;
};

}  // namespace SkinUI
