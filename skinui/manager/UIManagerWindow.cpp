// The manager's window half: binding to a window, the process-wide list of
// managers, the message entry points, message filters, timers and the
// reflection of native children's messages.
#include "skinui/manager/UIManager.h"

#include <algorithm>

namespace SkinUI {
namespace {

// Managers bound to live windows (UI thread).
std::vector<CUIManager*>& ManagerList()
{
    static std::vector<CUIManager*> managers;
    return managers;
}

bool IsListed(const CUIManager* manager)
{
    const auto& list = ManagerList();
    return std::find(list.begin(), list.end(), manager) != list.end();
}

// Runs filters in order until one handles the message. By index: a filter
// may add or remove filters while it runs.
bool RunFilters(const std::vector<IMessageFilterUI*>& filters, uint32_t message, uintptr_t wParam, intptr_t lParam,
                intptr_t& result)
{
    for (size_t i = 0; i < filters.size(); ++i) {
        bool handled = false;
        const intptr_t answer = filters[i]->FilterMessage(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }
    return false;
}

bool IsMouseMessage(uint32_t message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

}  // namespace

// ---- binding ----------------------------------------------------------------

const std::vector<CUIManager*>& CUIManager::GetManagers() { return ManagerList(); }

void CUIManager::LeaveManagerList() { std::erase(ManagerList(), this); }

void CUIManager::Init(platform::WindowHandle window, std::wstring_view name)
{
    LeaveManagerList();
    {
        std::lock_guard guard(m_asyncLock);
        m_window = window;
        m_windowGone = false;
        m_asyncPosted = false;
    }
    m_bound = true;
    m_name = name;
    m_mouseTracking = false;
    m_mouseCapture = false;
    if (!window) return;
    ManagerList().push_back(this);
    const platform::WinRect client = platform::GetClientRectangle(window);
    if (client.Width() > 0 && client.Height() > 0) SetClientSize({client.Width(), client.Height()});
    // Anything queued before the window existed is delivered now.
    bool waiting = !m_delayedDeletions.empty();
    {
        std::lock_guard guard(m_asyncLock);
        waiting = waiting || !m_asyncQueue.empty();
    }
    if (waiting) WakeForAsync();
}

void CUIManager::OnWindowDestroyed()
{
    if (!m_window) return;
    KillAllTimers();
    if (m_mouseCapture && platform::GetMouseCapture() == m_window) platform::ReleaseMouseCapture();
    m_mouseCapture = false;
    m_mouseTracking = false;
    LeaveManagerList();
    std::lock_guard guard(m_asyncLock);
    m_window = nullptr;
    m_windowGone = true;
    m_asyncQueue.clear();
}

// ---- filters, post-paint, native windows ------------------------------------

void CUIManager::AddPreFilter(IMessageFilterUI* filter)
{
    if (filter && std::find(m_preFilters.begin(), m_preFilters.end(), filter) == m_preFilters.end())
        m_preFilters.push_back(filter);
}
void CUIManager::RemovePreFilter(IMessageFilterUI* filter) { std::erase(m_preFilters, filter); }

void CUIManager::AddMessageFilter(IMessageFilterUI* filter)
{
    if (filter && std::find(m_messageFilters.begin(), m_messageFilters.end(), filter) == m_messageFilters.end())
        m_messageFilters.push_back(filter);
}
void CUIManager::RemoveMessageFilter(IMessageFilterUI* filter) { std::erase(m_messageFilters, filter); }

void CUIManager::AddPostPaint(CControlUI* control)
{
    if (control && std::find(m_postPaint.begin(), m_postPaint.end(), control) == m_postPaint.end())
        m_postPaint.push_back(control);
}
void CUIManager::RemovePostPaint(CControlUI* control) { std::erase(m_postPaint, control); }

void CUIManager::AddNativeWindow(CControlUI* control, platform::WindowHandle child)
{
    if (!control || !child) return;
    for (auto& record : m_nativeWindows) {
        if (record.child == child) {
            record.control = control;
            return;
        }
    }
    m_nativeWindows.push_back({control, child});
}

void CUIManager::RemoveNativeWindow(platform::WindowHandle child)
{
    std::erase_if(m_nativeWindows, [child](const NativeWindowRecord& r) { return r.child == child; });
}

platform::WindowHandle CUIManager::GetNativeWindow(const CControlUI* control) const
{
    for (const auto& record : m_nativeWindows)
        if (record.control == control) return record.child;
    return nullptr;
}

// ---- messages -----------------------------------------------------------------

bool CUIManager::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    result = 0;
    if (IsMouseMessage(message) && message != WM_MOUSEWHEEL)
        m_lastMouse = {platform::PointX(lParam), platform::PointY(lParam)};
    if (RunFilters(m_messageFilters, message, wParam, lParam, result)) return true;

    switch (message) {
    case WM_PAINT:
        if (m_window) OnPaintMessage();
        return true;
    case WM_SIZE:
        OnSizeMessage(lParam);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_CLOSE:
        OnCloseMessage();
        return false;
    case WM_DESTROY:
    case WM_NCDESTROY:
        OnWindowDestroyed();
        return false;
    case WM_SETCURSOR:
        if (!OnSetCursorMessage(lParam)) return false;
        result = 1;
        return true;
    case WM_TIMER: {
        bool handled = false;
        OnTimerMessage(wParam, lParam, handled);
        return handled;
    }
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<platform::MinMaxInfo*>(lParam)) {
            if (m_minInfo.cx > 0) info->minTrackSize.x = m_minInfo.cx;
            if (m_minInfo.cy > 0) info->minTrackSize.y = m_minInfo.cy;
            if (m_maxInfo.cx > 0) info->maxTrackSize.x = m_maxInfo.cx;
            if (m_maxInfo.cy > 0) info->maxTrackSize.y = m_maxInfo.cy;
        }
        return false;
    case WM_CAPTURECHANGED:
        // The mouse went elsewhere (a native edit took a forwarded press):
        // this window's press no longer holds it.
        if (reinterpret_cast<platform::WindowHandle>(lParam) != m_window) m_mouseCapture = false;
        return false;
    case kAsyncNotifyMessage:
        ProcessAsyncNotifications();
        return true;
    case WM_COMMAND:
    case kWmNotify:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return ReflectToChild(message, wParam, lParam, result);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return HandleKeyMessage(message, wParam, lParam);
    default:
        break;
    }
    if (IsMouseMessage(message) || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE ||
        message == WM_CONTEXTMENU)
        return HandleMouseMessage(message, wParam, lParam, result);
    return false;
}

void CUIManager::OnCloseMessage()
{
    // Controls must not stay hot or pushed in a window that goes away. The
    // events carry a point outside every control: closing is neither a
    // release over a button (no click) nor a pointer resting on it.
    const UIPoint away{-1, -1};
    if (CControlUI* hover = m_hover) {
        m_hover = nullptr;
        m_leaveListeners.clear();
        SendEvent(hover, UIEVENT_MOUSELEAVE, away);
    }
    if (CControlUI* pressed = m_pressed) {
        m_pressed = nullptr;
        if (m_mouseCapture && m_window) platform::ReleaseMouseCapture();
        m_mouseCapture = false;
        SendEvent(pressed, UIEVENT_BUTTONUP, away);
    }
    SetFocus(nullptr);
    if (!m_window || platform::GetActiveWindow() != m_window) return;
    platform::WindowHandle next = platform::GetOwnerWindow(m_window);
    if (!next) next = platform::GetParentWindow(m_window);
    if (next) platform::SetKeyboardFocus(next);
}

bool CUIManager::ReflectToChild(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    if (lParam == 0) return false;  // a menu or accelerator command, not a child's
    platform::WindowHandle child;
    if (message == kWmNotify) child = reinterpret_cast<const UINotifyHeader*>(lParam)->from;
    else child = reinterpret_cast<platform::WindowHandle>(lParam);
    if (!child || !platform::IsWindowAlive(child)) return false;
    result = platform::SendWindowMessage(child, OCM__BASE + message, wParam, lParam);
    return true;
}

// ---- timers -------------------------------------------------------------------

bool CUIManager::SetTimer(CControlUI* control, unsigned id, unsigned elapseMs)
{
    if (!control) return false;
    for (auto& record : m_timers) {
        if (record.control == control && record.id == id && record.window == m_window) {
            if (!record.killed) return false;
            if (m_window && !platform::SetWindowTimer(m_window, record.systemId, elapseMs)) return false;
            record.killed = false;
            return true;
        }
    }
    const unsigned systemId = (m_timerCounter + 1) % 255;
    // SetWindowTimer answers with the id, so id 0 (after a wrap) cannot
    // report failure; it is taken as started.
    if (m_window && !platform::SetWindowTimer(m_window, systemId, elapseMs) && systemId != 0) return false;
    m_timerCounter = systemId;
    m_timers.push_back({control, id, m_window, systemId, false});
    return true;
}

bool CUIManager::KillTimer(CControlUI* control, unsigned id)
{
    for (auto& record : m_timers) {
        if (record.control == control && record.id == id && record.window == m_window && !record.killed) {
            if (record.window) platform::KillWindowTimer(record.window, record.systemId);
            record.killed = true;
            return true;
        }
    }
    return false;
}

void CUIManager::KillTimer(CControlUI* control)
{
    for (const auto& record : m_timers)
        if (record.control == control && !record.killed && record.window)
            platform::KillWindowTimer(record.window, record.systemId);
    std::erase_if(m_timers, [control](const TimerRecord& r) { return r.control == control; });
}

void CUIManager::KillAllTimers()
{
    for (const auto& record : m_timers)
        if (!record.killed && record.window) platform::KillWindowTimer(record.window, record.systemId);
    m_timers.clear();
}

int CUIManager::GetTimerSystemId(CControlUI* control, unsigned id) const
{
    for (const auto& record : m_timers)
        if (record.control == control && record.id == id && !record.killed) return static_cast<int>(record.systemId);
    return -1;
}

void CUIManager::OnTimerMessage(uintptr_t systemId, intptr_t lParam, bool& handled)
{
    for (const auto& record : m_timers) {
        if (record.systemId != systemId || record.window != m_window || record.killed) continue;
        handled = true;
        SendEvent(record.control, UIEVENT_TIMER, m_lastMouse, record.id, lParam);
        return;  // the record may be gone now
    }
}

// ---- the message loop's hooks ---------------------------------------------------

bool CUIManager::TranslateForManagers(const platform::WindowMessage& msg)
{
    if (!msg.window) return false;
    // A copy: a hook may close windows, and with them managers.
    const std::vector<CUIManager*> managers = ManagerList();
    if (!platform::GetParentWindow(msg.window)) {
        for (CUIManager* manager : managers)
            if (manager->m_window == msg.window) return manager->PreTranslate(msg.message, msg.wParam, msg.lParam);
        return false;
    }
    // A native child's message: every manager of a window above it.
    for (CUIManager* manager : managers) {
        if (!IsListed(manager)) continue;
        for (platform::WindowHandle w = msg.window; w; w = platform::GetParentWindow(w)) {
            if (w != manager->m_window) continue;
            if (manager->PreTranslate(msg.message, msg.wParam, msg.lParam)) return true;
            break;
        }
    }
    return false;
}

bool CUIManager::PreTranslate(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    intptr_t ignored = 0;
    if (RunFilters(m_preFilters, message, wParam, lParam, ignored)) return true;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_TAB) return false;
        SetNextTabControl(platform::GetKeyStateOf(VK_SHIFT) >= 0);
        return true;
    case WM_SYSKEYDOWN:
        if (m_focus) SendEvent(m_focus, UIEVENT_SYSKEY, m_lastMouse, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    case WM_SYSCHAR:
        return ActivateShortcut(static_cast<wchar_t>(wParam));
    default:
        return false;
    }
}

}  // namespace SkinUI
