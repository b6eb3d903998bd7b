#include "skinui/controls/EditUI.h"

#include "skinui/controls/ButtonUI.h"
#include "skinui/core/AttributeValues.h"

namespace SkinUI {

CEditUI::CEditUI() { m_textPadding = {4, 3, 4, 3}; }

void* CEditUI::FindInterface(std::wstring_view name)
{
    if (name == L"Edit") return this;
    return CLabelUI::FindInterface(name);
}

void CEditUI::SetPasswordMode(bool password)
{
    m_password = password;
    Invalidate();
}

void CEditUI::SetTipValue(std::wstring_view tip)
{
    m_tipValue = tip;
    if (m_text.empty()) SetText(tip);
    Invalidate();
}

void CEditUI::PaintStatusImage(CRenderCanvas& canvas)
{
    auto draw = [&](TDrawInfo& image) { return !image.IsEmpty() && DrawImage(canvas, image); };
    if (!IsEnabled()) {
        if (draw(m_disabledImage)) return;
    } else if (IsFocused()) {
        if (draw(m_focusedImage)) return;
    } else if (m_editState & UISTATE_HOT) {
        if (draw(m_hotImage)) return;
    }
    draw(m_normalImage);
}

void CEditUI::PaintText(CRenderCanvas& canvas)
{
    ResolveTextColors();
    const CFont* font = TextFont();
    if (!font) return;
    UIRect rc = m_rcItem;
    rc.Deflate(m_textPadding);
    const unsigned style = m_textStyle | kDtSingleLine | kDtNoPrefix;
    if (m_text.empty() || m_text == m_tipValue) {
        if (!m_tipValue.empty()) canvas.DrawText(m_tipValue, rc, *font, m_tipValueColor, style);
        return;
    }
    const UIColor color = IsEnabled() ? m_textColor : m_disabledTextColor;
    if (m_password) canvas.DrawText(std::wstring(m_text.size(), m_passwordChar), rc, *font, color, style);
    else canvas.DrawText(m_text, rc, *font, color, style);
}

void CEditUI::DoEvent(TEventUI& event)
{
    switch (event.type) {
    case UIEVENT_MOUSEENTER:
        m_editState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_editState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_CONTEXTMENU:
    case UIEVENT_SETCURSOR:
        return;
    default:
        CLabelUI::DoEvent(event);
    }
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    auto setImage = [this](TDrawInfo& image, std::wstring_view d) {
        image.SetDescription(d);
        Invalidate();
    };
    if (name == L"readonly") m_readOnly = ParseFlag(value);
    else if (name == L"numberonly") {
        if (ParseFlag(value)) m_windowStyles |= kNumberOnlyStyle;
        else m_windowStyles &= ~kNumberOnlyStyle;
    } else if (name == L"password") SetPasswordMode(ParseFlag(value));
    else if (name == L"autoselall") m_autoSelAll = ParseFlag(value);
    else if (name == L"maxchar") SetMaxChar(ParseInt(value));
    else if (name == L"normalimage") setImage(m_normalImage, value);
    else if (name == L"hotimage") setImage(m_hotImage, value);
    else if (name == L"focusedimage") setImage(m_focusedImage, value);
    else if (name == L"disabledimage") setImage(m_disabledImage, value);
    else if (name == L"nativebkcolor") m_nativeBkColor = ParseColor(value);
    else if (name == L"nativetextcolor") m_nativeTextColor = ParseColor(value);
    else if (name == L"tipvaluecolor") m_tipValueColor = ParseColor(value);
    else if (name == L"tipvalue") SetTipValue(value);
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
