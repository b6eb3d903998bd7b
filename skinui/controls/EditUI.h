#pragma once
// A single-line text field as the framework paints it: state images, the
// text (or the hint when empty, or password characters), in the text
// rectangle. Editing itself borrows a native edit window from the window
// host while the field has the focus; that part comes with the host.
#include "skinui/controls/LabelUI.h"

namespace SkinUI {

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::wstring_view GetClass() const override { return L"Edit"; }
    void* FindInterface(std::wstring_view name) override;
    unsigned GetFlags() const override { return IsEnabled() ? 3u : 0u; }

    int GetMaxChar() const { return m_maxChar; }
    void SetMaxChar(int maxChar) { m_maxChar = maxChar; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsPasswordMode() const { return m_password; }
    void SetPasswordMode(bool password);
    wchar_t GetPasswordChar() const { return m_passwordChar; }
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
    static constexpr unsigned kNumberOnlyStyle = 0x2000;  // the system edit's digits-only style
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
