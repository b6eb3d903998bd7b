#include "skinui/window/WindowImplBase.h"

#include "platform/Folders.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "skinui/window/EditWnd.h"
#include "skinui/window/UIInspector.h"

#include <cstdio>
#include <cstdlib>

namespace SkinUI {

const CNotifyPump::MessageEntry WindowImplBase::kMessageEntries[] = {
    OnNotification<&WindowImplBase::OnClick>(L"click", L""),
};
const CNotifyPump::MessageMap WindowImplBase::kMessageMap{&CNotifyPump::kMessageMap, kMessageEntries};

namespace {

bool IsClass(const CControlUI* control, std::wstring_view name)
{
    return platform::EqualsNoCase(control->GetClass(), name);
}

[[noreturn]] void FailWithoutSkin(std::wstring_view layout, const std::wstring& reason)
{
    // Layouts given as XML text would spill over many lines; name files only.
    std::wstring text = L"加载资源文件失败 (";
    text += !layout.empty() && layout.front() == L'<' ? std::wstring(L"inline layout") : std::wstring(layout);
    if (!reason.empty()) text += L": " + reason;
    text += L")";
    // A message box on a desktop; the headless display has nobody to read one.
    if (platform::DisplayName() == "headless") {
        std::fprintf(stderr, "SkinUI: %s\n", platform::WideToUtf8(text).c_str());
    } else {
        platform::ShowErrorMessage(text, L"SkinUI");
    }
    std::fflush(nullptr);
    // Not exit(): static destructors would run under the window that is
    // being created.
    std::_Exit(1);
}

}  // namespace

WindowImplBase::~WindowImplBase()
{
    // The window must not call into a destroyed object.
    if (HWND window = m_hWnd; window && platform::IsWindowAlive(window)) {
        platform::SetWindowUserData(window, nullptr);
        m_hWnd = nullptr;
        platform::DestroyNativeWindow(window);
    }
}

// ---- message dispatch -----------------------------------------------------

intptr_t WindowImplBase::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Timers come only when nothing is posted, so a stream of posted work
    // (the engine's events during a quick download) would keep the
    // inspection file on what the windows showed before it; the work itself
    // keeps it current then. Poll is throttled and touches no object.
    if (message >= WM_USER && CUIInspector::IsActive()) CUIInspector::Poll();
    bool handled = false;
    intptr_t result = 0;
    switch (message) {
    case WM_CREATE: result = OnCreate(message, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(message, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(message, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(message, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(message, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(message, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(message, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(message, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(message, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(message, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(message, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(message, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(message, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(message, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(message, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(message, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(message, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(message, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(message, wParam, lParam, handled); break;
    default: break;
    }
    // A handler that answered may have destroyed the window, and the object
    // with it: nothing of the object is touched after it.
    if (handled) return result;
    if (message == WM_TIMER && wParam == CUIInspector::kTimerId) {
        CUIInspector::Poll();
        return 0;
    }
    result = OnOtherMessage(message, wParam, lParam, handled);
    if (handled) return result;
    if (m_manager.IsBound() && m_manager.GetWindow() && m_manager.HandleWindowMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::Notify(UINotification& msg) { DispatchNotification(msg); }

intptr_t WindowImplBase::FilterMessage(uint32_t message, uintptr_t wParam, intptr_t, bool& handled)
{
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) handled = OnDefaultKey(wParam);
    return 0;
}

bool WindowImplBase::OnDefaultKey(uintptr_t key)
{
    if (key != VK_ESCAPE) return false;
    Close(1);
    return true;
}

CControlUI* WindowImplBase::CreateCustomControl(std::wstring_view) { return nullptr; }

void WindowImplBase::OnClick(UINotification& msg)
{
    if (!msg.sender) return;
    const std::wstring& name = msg.sender->GetName();
    if (name == L"closebtn") Close(1);
    else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

void WindowImplBase::OnWindowGone()
{
    m_manager.RemovePreFilter(this);
    m_manager.RemoveNotifier(this);
    // The window left the screen: the inspection file must say so.
    if (CUIInspector::IsActive()) CUIInspector::Poll(true);
}

uint32_t WindowImplBase::GetStyle() const { return m_hWnd ? platform::GetWindowStyle(m_hWnd) & ~WS_CAPTION : 0; }

// ---- creation -------------------------------------------------------------

intptr_t WindowImplBase::OnCreate(uint32_t, uintptr_t, intptr_t, bool& handled)
{
    handled = true;
    // No system frame: the skin draws everything inside the window.
    const uint32_t style = (platform::GetWindowStyle(m_hWnd) & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    platform::SetWindowStyle(m_hWnd, style);
    const platform::WinRect client = platform::GetClientRectangle(m_hWnd);
    platform::SetWindowPosition(m_hWnd, 0, 0, client.Width(), client.Height(),
                                SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Edit fields of any skin get their native editing window on focus.
    (void)CEditWnd::Install();
    m_manager.Init(m_hWnd, GetWindowClassName());
    m_manager.AddPreFilter(this);
    if (!LoadSkin()) return 0;
    m_manager.AddNotifier(this);
    OnWindowReady();
    CUIInspector::Watch(m_hWnd);
    return 0;
}

bool WindowImplBase::LoadSkin()
{
    const SkinSourceType type = GetSkinSourceType();
    if (CUIManager::GetResourcePath().empty()) {
        const std::wstring folder = platform::PathRemoveFileName(platform::GetModuleFileName());
        CUIManager::SetResourcePath(platform::PathCombine(folder, GetSkinDirectory()));
    }
    if (type == SkinSourceType::ArchiveFile) {
        (void)CUIManager::SetResourceArchiveFile(GetSkinArchiveName(), true);
    } else if (type == SkinSourceType::ArchiveResource) {
        const auto bytes = platform::FindResource(L"ZIPRES", GetSkinResourceId());
        if (bytes.empty()) return false;
        // Linked-in bytes live as long as the process; the first window
        // opens the archive and later ones find it already there.
        (void)CUIManager::SetResourceArchiveData(bytes);
    }

    const std::wstring layout = GetLayoutFile();
    CSkinBuilder builder;
    CControlUI* root =
        builder.Create(layout, type == SkinSourceType::ModuleResource ? L"xml" : L"", this, &m_manager, nullptr);
    if (!root) FailWithoutSkin(layout, builder.GetLastErrorMessage());
    ApplyInitialSize();
    (void)m_manager.AttachRoot(root);
    return true;
}

void WindowImplBase::ApplyInitialSize()
{
    const UISize size = m_manager.GetInitSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    platform::SetWindowPosition(m_hWnd, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- non-client area --------------------------------------------------------

intptr_t WindowImplBase::OnNcHitTest(uint32_t, uintptr_t, intptr_t lParam, bool& handled)
{
    handled = true;
    const platform::WinPoint pt =
        platform::ScreenToClientPoint(m_hWnd, {platform::PointX(lParam), platform::PointY(lParam)});
    const platform::WinRect client = platform::GetClientRectangle(m_hWnd);

    if (!platform::IsWindowMaximized(m_hWnd)) {
        const UIRect& box = m_manager.GetSizeBox();
        const bool left = pt.x < client.left + box.left;
        const bool right = pt.x >= client.right - box.right;
        if (pt.y < client.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (pt.y >= client.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }

    const UIRect& caption = m_manager.GetCaptionRect();
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        const CControlUI* control = m_manager.FindControlAt({pt.x, pt.y});
        // Buttons and links in the title bar stay clickable; the rest drags.
        if (control && !IsClass(control, L"Button") && !IsClass(control, L"Option") && !IsClass(control, L"Text"))
            return HTCAPTION;
    }
    return HTCLIENT;
}

intptr_t WindowImplBase::OnNcCalcSize(uint32_t, uintptr_t, intptr_t, bool& handled)
{
    // The whole window is client area (maximised too: the work area is the
    // window then).
    handled = true;
    return 0;
}

intptr_t WindowImplBase::OnNcActivate(uint32_t, uintptr_t wParam, intptr_t, bool& handled)
{
    if (platform::IsWindowMinimized(m_hWnd)) return 0;
    handled = true;
    return wParam == 0 ? 1 : 0;
}

intptr_t WindowImplBase::OnNcPaint(uint32_t, uintptr_t, intptr_t, bool& handled)
{
    handled = true;
    return 0;
}

intptr_t WindowImplBase::OnGetMinMaxInfo(uint32_t, uintptr_t, intptr_t lParam, bool&)
{
    auto* info = reinterpret_cast<platform::MinMaxInfo*>(lParam);
    if (!info) return 0;
    const platform::WinRect work = platform::GetWorkArea(m_hWnd);
    info->maxPosition = {work.left, work.top};
    info->maxSize = {work.Width(), work.Height()};
    const UISize minimum = m_manager.GetMinInfo();
    info->minTrackSize = {minimum.cx, minimum.cy};
    return 0;  // the manager applies "mininfo" and "maxinfo" next
}

intptr_t WindowImplBase::OnSize(uint32_t, uintptr_t wParam, intptr_t, bool&)
{
    const UISize round = m_manager.GetRoundCorner();
    if (wParam != SIZE_MINIMIZED && (round.cx != 0 || round.cy != 0)) {
        const platform::WinRect window = platform::GetWindowRectangle(m_hWnd);
        platform::SetWindowRoundRegion(m_hWnd, {0, 0, window.Width() + 1, window.Height() + 1}, round.cx, round.cy);
    }
    return 0;  // the manager needs WM_SIZE too
}

intptr_t WindowImplBase::OnSysCommand(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    handled = true;
    // The low four bits of a system command are the system's own.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return 0;
    }
    HWND window = m_hWnd;
    const bool wasMaximized = platform::IsWindowMaximized(window);
    const intptr_t result = CWindowWnd::HandleMessage(message, wParam, lParam);
    if (!platform::IsWindowAlive(window) || wasMaximized == platform::IsWindowMaximized(window)) return result;
    const bool maximized = !wasMaximized;
    if (CControlUI* maxButton = m_manager.FindControlByName(L"maxbtn")) maxButton->SetVisible(!maximized);
    if (CControlUI* restoreButton = m_manager.FindControlByName(L"restorebtn")) restoreButton->SetVisible(maximized);
    return result;
}

// ---- handlers left to derived windows -------------------------------------

intptr_t WindowImplBase::OnClose(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnDestroy(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnMouseWheel(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnMouseHover(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnChar(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnKeyDown(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnKillFocus(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnSetFocus(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnLButtonDown(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnLButtonUp(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnMouseMove(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }
intptr_t WindowImplBase::OnOtherMessage(uint32_t, uintptr_t, intptr_t, bool&) { return 0; }

}  // namespace SkinUI
