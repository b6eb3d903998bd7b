/*
 * Implements the single-line edit, which paints itself and hands the real editing to a native
 * window made by a process-wide factory. Focus or a click opens the window through
 * INativeEditFactory::Create; setters forward each changed property to the open window so both
 * stay in step. The window reports text back through ReceiveNativeText and leaves through
 * DetachNativeWindow. Disabling, hiding, losing focus or destruction closes or releases it, and
 * m_window is null whenever no window is attached.
 */
#include "skinui/controls/EditUI.h"

#include "skinui/controls/ButtonUI.h"
#include "skinui/core/AttributeValues.h"
// The native edit's style bits (ES_NUMBER …): constants only, nothing linked.
#include "platform/Window.h"

#include <utility>

namespace SkinUI {
namespace {

// Shared by every edit; null means edits never open a native window.
INativeEditFactory* g_nativeEditFactory = nullptr;

}  // namespace

CEditUI::CEditUI() { m_textPadding = {4, 3, 4, 3}; }

CEditUI::~CEditUI()
{
    // The pointer is cleared before OwnerGone runs, so a DetachNativeWindow call made during it
    // finds nothing to clear.
    if (INativeEditWindow* window = std::exchange(m_window, nullptr)) window->OwnerGone();
}

void CEditUI::SetNativeEditFactory(INativeEditFactory* factory) { g_nativeEditFactory = factory; }

INativeEditFactory* CEditUI::GetNativeEditFactory() { return g_nativeEditFactory; }

void CEditUI::DetachNativeWindow(INativeEditWindow* window)
{
    // Only the attached window can detach itself; a stale pointer from another window is ignored.
    if (m_window == window) m_window = nullptr;
}

// Goes to the label's SetText directly, skipping CEditUI::SetText, so the text is not pushed back
// into the window it came from.
void CEditUI::ReceiveNativeText(std::wstring_view text) { CLabelUI::SetText(text); }

void CEditUI::OpenNativeWindow()
{
    // Does nothing when a window is already attached, no factory is set or the edit is disabled; a
    // null result from Create leaves the edit without a window.
    if (m_window || !g_nativeEditFactory || !IsEnabled()) return;
    m_window = g_nativeEditFactory->Create(*this);
}

void CEditUI::CloseNativeWindow()
{
    if (m_window) m_window->Close();
}

void CEditUI::SetText(std::wstring_view text)
{
    // Unchanged text is dropped here, so the native window is not reset, which would move its
    // caret.
    if (text == m_text) return;
    CLabelUI::SetText(text);
    if (m_window) m_window->SetText(m_text);
}

void CEditUI::SetPos(UIRect rc, bool invalidate)
{
    CLabelUI::SetPos(rc, invalidate);
    if (m_window) m_window->Reposition();
}

void CEditUI::SetEnabled(bool enabled)
{
    CLabelUI::SetEnabled(enabled);
    if (!IsEnabled()) {
        // Clears the hot bit so a re-enabled edit does not paint hot until the mouse enters again.
        m_editState = 0;
        CloseNativeWindow();
    }
}

void CEditUI::SetVisible(bool visible)
{
    CLabelUI::SetVisible(visible);
    if (!IsVisible()) CloseNativeWindow();
}

void CEditUI::SetInternVisible(bool visible)
{
    CLabelUI::SetInternVisible(visible);
    if (!IsVisible()) CloseNativeWindow();
}

void CEditUI::SetMaxChar(int maxChar)
{
    m_maxChar = maxChar;
    if (m_window) m_window->SetMaxChar(maxChar);
}

void CEditUI::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_window) m_window->SetReadOnly(readOnly);
    Invalidate();
}

void* CEditUI::FindInterface(std::wstring_view name)
{
    if (name == L"Edit") return this;
    return CLabelUI::FindInterface(name);
}

void CEditUI::SetPasswordMode(bool password)
{
    m_password = password;
    if (m_window) m_window->SetPasswordChar(password ? m_passwordChar : 0);
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t c)
{
    m_passwordChar = c;
    if (m_window && m_password) m_window->SetPasswordChar(c);
    Invalidate();
}

void CEditUI::SetTipValue(std::wstring_view tip)
{
    m_tipValue = tip;
    // An empty edit takes the hint as its text, which PaintText then recognises by equality and
    // draws in the hint colour.
    if (m_text.empty()) SetText(tip);
    Invalidate();
}

void CEditUI::PaintStatusImage(CRenderCanvas& canvas)
{
    auto draw = [&](TDrawInfo& image) { return !image.IsEmpty() && DrawImage(canvas, image); };
    // Priority is disabled, then focused, then hot; an empty or failing state image falls back to
    // the normal image.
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
    // Text equal to the hint is treated as empty, so typing exactly the hint shows it in the hint
    // colour.
    if (m_text.empty() || m_text == m_tipValue) {
        if (!m_tipValue.empty()) canvas.DrawText(m_tipValue, rc, *font, m_tipValueColor, style);
        return;
    }
    const UIColor color = IsEnabled() ? m_textColor : m_disabledTextColor;
    // Password mode draws one mask character per stored character: "abc" with '*' draws "***".
    if (m_password) canvas.DrawText(std::wstring(m_text.size(), m_passwordChar), rc, *font, color, style);
    else canvas.DrawText(m_text, rc, *font, color, style);
}

void CEditUI::DoEvent(TEventUI& event)
{
    switch (event.type) {
    case UIEVENT_SETFOCUS:
        CLabelUI::DoEvent(event);
        OpenNativeWindow();
        return;
    case UIEVENT_KILLFOCUS:
        // The native window normally closes itself when the keyboard focus
        // leaves it; this covers focus moved without the keyboard.
        CloseNativeWindow();
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_RBUTTONDOWN:
        if (!IsEnabled()) return;
        // Capture is released first so the following mouse messages reach the native window rather
        // than the edit's window.
        if (g_nativeEditFactory) g_nativeEditFactory->ReleaseCapture(*this);
        // A focused edit without a window opens one; an open window gets the click forwarded
        // unless auto-select-all is on.
        if (IsFocused() && !m_window) OpenNativeWindow();
        else if (m_window && !m_autoSelAll) m_window->ForwardClick(event.mouse, event.wParam);
        return;
    case UIEVENT_SETCURSOR:
        if (IsEnabled() && m_manager) m_manager->SetCursor(UICursor::IBeam);
        return;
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
    case UIEVENT_CONTEXTMENU: return;
    default: CLabelUI::DoEvent(event);
    }
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    auto setImage = [this](TDrawInfo& image, std::wstring_view d) {
        image.SetDescription(d);
        Invalidate();
    };
    if (name == L"readonly") SetReadOnly(ParseFlag(value));
    else if (name == L"numberonly") {
        // Only the stored style bits change; an already open native window keeps the styles it was
        // made with.
        if (ParseFlag(value)) m_windowStyles |= ES_NUMBER;
        else m_windowStyles &= ~ES_NUMBER;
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
