#pragma once
// A control with a text: alignment and style flags, font id, colours, text
// padding, and a size estimate from the font's metrics and the measured
// text (kept until something that changes it is set).
#include "skinui/core/ControlUI.h"
#include "skinui/render/TextStyle.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    std::wstring_view GetClass() const override { return L"Label"; }
    void* FindInterface(std::wstring_view name) override;

    void SetText(std::wstring_view text) override;
    unsigned GetTextStyle() const { return m_textStyle; }
    void SetTextStyle(unsigned style);
    int GetFont() const { return m_font; }
    void SetFont(int id);
    UIColor GetTextColor() const { return m_textColor; }
    void SetTextColor(UIColor color);
    UIColor GetDisabledTextColor() const { return m_disabledTextColor; }
    void SetDisabledTextColor(UIColor color);
    const UIRect& GetTextPadding() const { return m_textPadding; }
    void SetTextPadding(const UIRect& padding);
    bool IsShowHtml() const { return m_showHtml; }

    UISize EstimateSize(UISize available) override;
    void PaintText(CRenderCanvas& canvas) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    // The font to draw with: the label's, else the default; null without a manager.
    const CFont* TextFont() const;
    // Takes the window's default colours for colours left at 0.
    void ResolveTextColors();
    // The text to draw; `storage` holds it when MultiLanguage changed it.
    const std::wstring& DrawnText(std::wstring& storage) const;

    unsigned m_textStyle = kDtVCenter | kDtSingleLine;
    int m_font = -1;
    UIColor m_textColor = 0;
    UIColor m_disabledTextColor = 0;
    UIRect m_textPadding;
    bool m_showHtml = false;

private:
    bool m_needEstimate = true;
    UISize m_lastAvailable;
    UISize m_lastFixed;
    UISize m_lastSize;
};

}  // namespace SkinUI
