/*
 * Puts a native single-line edit window over a CEditUI while the user types into it. Install
 * registers the window class and gives CEditUI a factory whose Create calls Open. Open runs Init,
 * which sizes the window with CalculatePos, copies the owner's settings and takes the keyboard
 * focus. Reflected messages carry text changes, colours and Enter back to the owner and its
 * manager, and losing the focus posts WM_CLOSE. When the window is destroyed, OnWindowGone
 * detaches it and deletes the object, except during Open, which then cleans up itself.
 */
#include "skinui/window/EditWnd.h"

#include "platform/Window.h"
#include "skinui/manager/UIManager.h"
#include "skinui/render/TextStyle.h"

#include <new>
#include <string>

namespace SkinUI {
namespace {

class EditWndFactory final : public INativeEditFactory {
public:
    INativeEditWindow* Create(CEditUI& owner) override { return CEditWnd::Open(owner); }
    // Releases the mouse only when the owner's manager window holds it, and leaves any other
    // window's capture alone.
    void ReleaseCapture(CEditUI& owner) override
    {
        const auto* manager = dynamic_cast<CUIManager*>(owner.GetManager());
        if (manager && manager->GetWindow() && platform::GetMouseCapture() == manager->GetWindow())
            platform::ReleaseMouseCapture();
    }
};

EditWndFactory g_factory;

}  // namespace

bool CEditWnd::Install()
{
    // The factory is handed over only after the class exists, so CEditUI never asks for a window
    // that cannot be created.
    if (!RegisterNativeEditClass()) return false;
    CEditUI::SetNativeEditFactory(&g_factory);
    return true;
}

CEditWnd* CEditWnd::Open(CEditUI& owner)
{
    auto* manager = dynamic_cast<CUIManager*>(owner.GetManager());
    if (!manager || !manager->GetWindow()) return nullptr;
    CEditWnd* wnd = new (std::nothrow) CEditWnd;
    if (!wnd) return nullptr;
    wnd->m_owner = &owner;
    wnd->m_manager = manager;
    // While m_opening is set, OnWindowGone does not delete the object, so Open can still read it
    // when Init's focus change has destroyed the window.
    wnd->m_opening = true;
    const bool ready = wnd->Init(owner, *manager);
    const HWND window = wnd->m_window;
    wnd->m_opening = false;
    if (ready && platform::IsWindowAlive(window)) return wnd;
    if (window && platform::IsWindowAlive(window)) platform::DestroyNativeWindow(window);  // deletes it
    else delete wnd;
    return nullptr;
}

UIRect CEditWnd::CalculatePos(const CEditUI& owner, int fontHeight)
{
    if (!owner.IsVisible()) return {};
    UIRect pos = owner.GetPos();
    pos.Deflate(owner.GetTextPadding());
    // Centres a band one font line high: a 30-pixel-high rect with a 16-pixel font gets top += 7
    // and height 16.
    if (fontHeight > 0 && fontHeight < pos.Height()) {
        pos.top += (pos.Height() - fontHeight) / 2;
        pos.bottom = pos.top + fontHeight;
    }
    // Each ancestor clips the rectangle; a hidden ancestor or no overlap returns an empty rect,
    // which hides the edit.
    for (const CControlUI* parent = owner.GetParent(); parent; parent = parent->GetParent()) {
        if (!parent->IsVisible() || !pos.Intersect(parent->GetPos())) return {};
    }
    return pos.IsEmpty() ? UIRect{} : pos;
}

bool CEditWnd::Init(CEditUI& owner, CUIManager& manager)
{
    const CFont* font = manager.GetFont(owner.GetFont());
    const UIRect pos = CalculatePos(owner, font ? font->Height() : 0);
    uint32_t style = WS_CHILD | ES_AUTOHSCROLL | owner.GetWindowStyles();
    if (owner.GetTextStyle() & kDtCenter) style |= ES_CENTER;
    else if (owner.GetTextStyle() & kDtRight) style |= ES_RIGHT;
    if (owner.IsPasswordMode()) style |= ES_PASSWORD;
    if (!Create(manager.GetWindow(), L"", style, 0, pos.left, pos.top, pos.Width(), pos.Height())) return false;

    if (font) SendMessage(WM_SETFONT, font->NativeEditHandle(), 0);
    SendMessage(EM_LIMITTEXT, static_cast<uintptr_t>(std::max(owner.GetMaxChar(), 0)));
    if (owner.IsPasswordMode()) SendMessage(EM_SETPASSWORDCHAR, owner.GetPasswordChar());
    // A hint standing in for the text is not something to edit.
    std::wstring text = owner.GetText();
    if (!owner.GetTipValue().empty() && text == owner.GetTipValue()) text.clear();
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
    // Zero margins, because the text padding is already taken out of pos.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    platform::EnableNativeWindow(m_hWnd, owner.IsEnabled());
    SendMessage(EM_SETREADONLY, owner.IsReadOnly() ? 1 : 0);
    manager.AddNativeWindow(&owner, m_hWnd);
    if (!pos.IsEmpty()) platform::ShowNativeWindow(m_hWnd, SW_SHOWNOACTIVATE);
    platform::SetKeyboardFocus(m_window);
    // Taking the focus runs focus handlers that may destroy this window, so it is checked before
    // anything more is sent.
    if (!platform::IsWindowAlive(m_window)) return false;
    if (owner.IsAutoSelAll()) SendMessage(EM_SETSEL, 0, -1);
    else SendMessage(EM_SETSEL, text.size(), static_cast<intptr_t>(text.size()));
    // Until this is set, OnTextChanged ignores EN_CHANGE, so the WM_SETTEXT above does not reach
    // the owner as a textchanged notification.
    m_init = true;
    return true;
}

void CEditWnd::Reposition()
{
    if (!m_owner || !m_hWnd) return;
    const CFont* font = m_manager ? m_manager->GetFont(m_owner->GetFont()) : nullptr;
    const UIRect pos = CalculatePos(*m_owner, font ? font->Height() : 0);
    if (pos.IsEmpty()) {
        platform::ShowNativeWindow(m_hWnd, SW_HIDE);
        return;
    }
    platform::SetWindowPosition(m_hWnd, pos.left, pos.top, pos.Width(), pos.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    platform::ShowNativeWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CEditWnd::ForwardClick(UIPoint point, uintptr_t keyState)
{
    if (!m_hWnd || !m_manager) return;
    const platform::WinPoint screen = platform::ClientToScreenPoint(m_manager->GetWindow(), {point.x, point.y});
    const platform::WinPoint local = platform::ScreenToClientPoint(m_hWnd, screen);
    SendMessage(EM_SETSEL, 0, 0);
    SendMessage(WM_LBUTTONDOWN, keyState | MK_LBUTTON, platform::MakeLParam(local.x, local.y));
}

void CEditWnd::SetText(std::wstring_view text)
{
    // Copied so that WM_SETTEXT gets a terminated string; a string_view need not end in a null.
    const std::wstring terminated(text);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(terminated.c_str()));
}

void CEditWnd::SetReadOnly(bool readOnly) { SendMessage(EM_SETREADONLY, readOnly ? 1 : 0); }

void CEditWnd::SetMaxChar(int maxChar) { SendMessage(EM_LIMITTEXT, static_cast<uintptr_t>(std::max(maxChar, 0))); }

void CEditWnd::SetPasswordChar(wchar_t c) { SendMessage(EM_SETPASSWORDCHAR, static_cast<uintptr_t>(c)); }

// When the edit does not have the focus, no kill-focus will arrive, so WM_CLOSE is posted
// directly.
void CEditWnd::Close()
{
    if (!m_hWnd) return;
    // Giving the focus away closes the window (see OnKillFocus).
    if (platform::GetKeyboardFocus() == m_hWnd && m_manager && m_manager->GetWindow())
        platform::SetKeyboardFocus(m_manager->GetWindow());
    else PostMessage(WM_CLOSE);
}

void CEditWnd::OwnerGone()
{
    // Cleared before destroying, so OnWindowGone, which the destroy runs, neither touches the
    // owner nor unregisters the window.
    m_owner = nullptr;
    m_manager = nullptr;  // it forgets the window with the control
    if (m_hWnd) platform::DestroyNativeWindow(m_hWnd);
}

void CEditWnd::OnTextChanged()
{
    if (!m_init || !m_owner || !m_manager) return;
    // WM_GETTEXT counts the terminator in its buffer size, so size + 1 lets it write the null into
    // the string's own terminator slot; the copied count trims any shortfall.
    std::wstring text(static_cast<size_t>(SendMessage(WM_GETTEXTLENGTH)), L'\0');
    const intptr_t copied = SendMessage(WM_GETTEXT, text.size() + 1, reinterpret_cast<intptr_t>(text.data()));
    text.resize(static_cast<size_t>(std::max<intptr_t>(copied, 0)));
    m_owner->ReceiveNativeText(text);
    m_manager->SendNotification(m_owner, L"textchanged");
}

void CEditWnd::OnKillFocus(HWND newFocus)
{
    // Posted first: what the parent does next may destroy this object.
    PostMessage(WM_CLOSE);
    const HWND parent = m_manager ? m_manager->GetWindow() : nullptr;
    // The parent is told that the focus left, unless the focus went to the parent itself.
    if (parent && newFocus != parent)
        platform::SendWindowMessage(parent, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(newFocus), 0);
}

void CEditWnd::FillColors(EditColors& colors) const
{
    if (!m_owner) return;
    // A zero colour counts as unset, so the order is the native text colour, then the control's
    // text colour, then the manager's default. The background is taken as it is, zero included.
    UIColor text = m_owner->GetNativeTextColor();
    if (!text) text = m_owner->GetTextColor();
    if (!text && m_manager) text = m_manager->GetDefaultFontColor();
    if (text) colors.text = text;
    colors.background = m_owner->GetNativeBkColor();
}

intptr_t CEditWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    // m_window keeps the handle from the window's first message; Open and OnWindowGone use it.
    case WM_NCCREATE: m_window = m_hWnd; break;
    case OCM__BASE + WM_COMMAND:
        if (platform::HighWord(wParam) == EN_CHANGE) OnTextChanged();
        return 0;
    case OCM__BASE + WM_CTLCOLOREDIT:
    case OCM__BASE + WM_CTLCOLORSTATIC: {
        platform::EditColors colors = platform::DefaultEditColors(wParam);
        FillColors(colors);
        return platform::AnswerEditColors(wParam, colors);
    }
    case WM_KEYDOWN:
        if (wParam != VK_RETURN) break;
        // Enter belongs to the window, not to the line.
        if (m_owner && m_manager) m_manager->SendNotification(m_owner, L"return");
        return 0;
    case WM_CHAR:
        // The character that Enter produces is dropped too, so the line never receives it.
        if (wParam == L'\r') return 0;
        break;
    case WM_KILLFOCUS: {
        // Default handling runs before OnKillFocus, which can lead to this object being deleted.
        const intptr_t result = CWindowWnd::HandleMessage(message, wParam, lParam);
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return result;
    }
    case WM_CLOSE:
        // A close posted when the focus left is void once the focus is back
        // (a click on the edit's padding takes it away and returns it).
        if (platform::GetKeyboardFocus() == m_hWnd) return 0;
        break;
    default: break;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CEditWnd::OnWindowGone()
{
    if (m_owner) {
        m_owner->Invalidate();
        m_owner->DetachNativeWindow(this);
        if (m_manager && m_window) m_manager->RemoveNativeWindow(m_window);
    }
    m_owner = nullptr;
    m_manager = nullptr;
    // When the window dies during Init, Open deletes the object itself.
    if (!m_opening) delete this;
}

}  // namespace SkinUI
