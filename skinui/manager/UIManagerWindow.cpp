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
    // Filled by Init when a manager gets a window and emptied again by LeaveManagerList; all
    // access is on the UI thread, so it has no lock.
    static std::vector<CUIManager*> managers;
    return managers;
}

// Lets TranslateForManagers skip a manager whose window was destroyed by an earlier hook after the
// copy of the list was taken.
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
    // filters refers to the member vector itself, so size() is read again each pass and a filter
    // added during the loop still runs in the same pass.
    for (size_t i = 0; i < filters.size(); ++i) {
        bool handled = false;
        // A filter stops the chain by setting handled; its return value then becomes the message
        // result, and later filters do not see the message.
        const intptr_t answer = filters[i]->FilterMessage(message, wParam, lParam, handled);
        if (handled) {
            result = answer;
            return true;
        }
    }
    return false;
}

// Relies on the mouse messages forming one contiguous id range, so the button and double-click
// messages between these two count as well.
bool IsMouseMessage(uint32_t message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

}  // namespace

// ---- binding ----------------------------------------------------------------

const std::vector<CUIManager*>& CUIManager::GetManagers() { return ManagerList(); }

// Removes every entry for this manager; one that is not listed leaves the list unchanged.
void CUIManager::LeaveManagerList() { std::erase(ManagerList(), this); }

// Init may be called again: leaving the list first keeps at most one entry per manager when it is
// rebound.
void CUIManager::Init(platform::WindowHandle window, std::wstring_view name)
{
    LeaveManagerList();
    m_window = window;
    m_asyncQueue.Bind(window);
    m_bound = true;
    m_name = name;
    m_input.mouseTracking = false;
    m_input.mouseCapture = false;
    // With a null window the manager is bound but not listed, and its client size stays as it was.
    if (!window) return;
    ManagerList().push_back(this);
    const platform::WinRect client = platform::GetClientRectangle(window);
    // A zero-sized client area is skipped; WM_SIZE or WM_PAINT sets the size later.
    if (client.Width() > 0 && client.Height() > 0) SetClientSize({client.Width(), client.Height()});
    // Anything queued before the window existed is delivered now.
    if (!m_delayedDeletions.empty() || m_asyncQueue.Size() > 0) m_asyncQueue.Wake();
}

// Runs for both WM_DESTROY and WM_NCDESTROY; since m_window is cleared here, the second call
// returns at once.
void CUIManager::OnWindowDestroyed()
{
    if (!m_window) return;
    m_timers.Clear();
    // Capture is released only while this window still holds it, so a capture another window took
    // is left alone.
    if (m_input.mouseCapture && platform::GetMouseCapture() == m_window) platform::ReleaseMouseCapture();
    m_input.mouseCapture = false;
    m_input.mouseTracking = false;
    LeaveManagerList();
    m_window = nullptr;
    m_asyncQueue.WindowDestroyed();
}

// ---- filters, post-paint, native windows ------------------------------------

void CUIManager::AddPreFilter(IMessageFilterUI* filter)
{
    // Null and repeated filters are ignored, so each filter runs at most once per message; the
    // other Add methods below follow the same rule.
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

// A child window has at most one record: registering it again moves it to the new control instead
// of adding a second record.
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
    // With several children for one control, the first one registered is returned.
    for (const auto& record : m_nativeWindows)
        if (record.control == control) return record.child;
    return nullptr;
}

// ---- messages -----------------------------------------------------------------

bool CUIManager::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    result = 0;
    // WM_MOUSEWHEEL carries screen coordinates in lParam, so only the other mouse messages update
    // the client point used by timer and key events.
    if (IsMouseMessage(message) && message != WM_MOUSEWHEEL)
        m_input.lastMouse = {platform::PointX(lParam), platform::PointY(lParam)};
    // Message filters see every message first, WM_PAINT and WM_DESTROY included; one that handles
    // it keeps the manager from seeing it at all.
    if (RunFilters(m_messageFilters, message, wParam, lParam, result)) return true;

    switch (message) {
    case WM_PAINT:
        if (m_window) OnPaintMessage();
        return true;
    case WM_SIZE: OnSizeMessage(lParam); return false;
    // Reporting the background as erased stops the system from filling it, since WM_PAINT covers
    // the area from the offscreen bitmap anyway.
    case WM_ERASEBKGND: result = 1; return true;
    case WM_CLOSE: OnCloseMessage(); return false;
    case WM_DESTROY:
    case WM_NCDESTROY: OnWindowDestroyed(); return false;
    case WM_SETCURSOR:
        // A result of 1 tells the system a cursor was set; otherwise the message goes on to
        // default handling.
        if (!OnSetCursorMessage(lParam)) return false;
        result = 1;
        return true;
    case WM_TIMER: {
        bool handled = false;
        OnTimerMessage(wParam, lParam, handled);
        return handled;
    }
    case WM_GETMINMAXINFO:
        // A bound that is zero or negative keeps the system's value, e.g. mininfo "400,0" sets
        // only the minimum tracking width, to 400.
        if (auto* info = reinterpret_cast<platform::MinMaxInfo*>(lParam)) {
            if (m_attributes.minInfo.cx > 0) info->minTrackSize.x = m_attributes.minInfo.cx;
            if (m_attributes.minInfo.cy > 0) info->minTrackSize.y = m_attributes.minInfo.cy;
            if (m_attributes.maxInfo.cx > 0) info->maxTrackSize.x = m_attributes.maxInfo.cx;
            if (m_attributes.maxInfo.cy > 0) info->maxTrackSize.y = m_attributes.maxInfo.cy;
        }
        return false;
    case WM_CAPTURECHANGED:
        // The mouse went elsewhere (a native edit took a forwarded press):
        // this window's press no longer holds it.
        if (reinterpret_cast<platform::WindowHandle>(lParam) != m_window) m_input.mouseCapture = false;
        return false;
    case kAsyncNotifyMessage: ProcessAsyncNotifications(); return true;
    case WM_COMMAND:
    case kWmNotify:
    case WM_CTLCOLOREDIT:
    // Messages that a child control sends to its parent are bounced back to that child.
    case WM_CTLCOLORSTATIC: return ReflectToChild(message, wParam, lParam, result);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return HandleKeyMessage(message, wParam, lParam);
    default: break;
    }
    // WM_MOUSEHOVER, WM_MOUSELEAVE and WM_CONTEXTMENU lie outside the range IsMouseMessage tests,
    // so they are listed separately.
    if (IsMouseMessage(message) || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE || message == WM_CONTEXTMENU)
        return HandleMouseMessage(message, wParam, lParam, result);
    return false;
}

void CUIManager::OnCloseMessage()
{
    // Controls must not stay hot or pushed in a window that goes away. The
    // events carry a point outside every control: closing is neither a
    // release over a button (no click) nor a pointer resting on it.
    const UIPoint away{-1, -1};
    // State is cleared before each event, so a handler that reads it sees the control as no longer
    // hovered or pressed.
    if (CControlUI* hover = m_input.hover) {
        m_input.hover = nullptr;
        m_input.leaveListeners.clear();
        SendEvent(hover, UIEVENT_MOUSELEAVE, away);
    }
    if (CControlUI* pressed = m_input.pressed) {
        m_input.pressed = nullptr;
        m_input.ReleaseCapture(m_window);
        SendEvent(pressed, UIEVENT_BUTTONUP, away);
    }
    SetFocus(nullptr);
    // Keyboard focus is handed on only while this window is active, to its owner or else its
    // parent.
    if (!m_window || platform::GetActiveWindow() != m_window) return;
    platform::WindowHandle next = platform::GetOwnerWindow(m_window);
    if (!next) next = platform::GetParentWindow(m_window);
    if (next) platform::SetKeyboardFocus(next);
}

bool CUIManager::ReflectToChild(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    // A WM_COMMAND from a menu or accelerator has lParam 0; it also has no child to reflect to.
    if (lParam == 0) return false;  // a menu or accelerator command, not a child's
    platform::WindowHandle child;
    // For kWmNotify, lParam points to a header that names the sending child; for the other
    // messages, lParam is the child's handle itself.
    if (message == kWmNotify) child = reinterpret_cast<const UINotifyHeader*>(lParam)->from;
    else child = reinterpret_cast<platform::WindowHandle>(lParam);
    if (!child || !platform::IsWindowAlive(child)) return false;
    // The child receives the message offset by OCM__BASE, and its reply becomes the parent's
    // result.
    result = platform::SendWindowMessage(child, OCM__BASE + message, wParam, lParam);
    return true;
}

// ---- timers -------------------------------------------------------------------

bool CUIManager::SetTimer(CControlUI* control, unsigned id, unsigned elapseMs)
{
    return m_timers.Set(control, id, elapseMs, m_window);
}

bool CUIManager::KillTimer(CControlUI* control, unsigned id) { return m_timers.Kill(control, id, m_window); }

void CUIManager::KillTimer(CControlUI* control)
{
    // Drops every timer record whose control is this pointer.
    m_timers.Forget([control](const CControlUI* c) { return c == control; });
}

int CUIManager::GetTimerSystemId(CControlUI* control, unsigned id) const { return m_timers.SystemId(control, id); }

void CUIManager::OnTimerMessage(uintptr_t systemId, intptr_t lParam, bool& handled)
{
    // Maps the system timer id back to the control and the id the control chose.
    const CTimerTable::Record* record = m_timers.Find(systemId, m_window);
    if (!record) return;
    // An id that is not in the table leaves handled false, so the message goes on to default
    // handling.
    handled = true;
    // Copied first: the event may take the record away.
    CControlUI* const control = record->control;
    const unsigned id = record->id;
    SendEvent(control, UIEVENT_TIMER, m_input.lastMouse, id, lParam);
}

// ---- the message loop's hooks ---------------------------------------------------

bool CUIManager::TranslateForManagers(const platform::WindowMessage& msg)
{
    if (!msg.window) return false;
    // A copy: a hook may close windows, and with them managers.
    const std::vector<CUIManager*> managers = ManagerList();
    // A top-level window's message goes only to the manager bound to that same window.
    if (!platform::GetParentWindow(msg.window)) {
        for (CUIManager* manager : managers)
            if (manager->m_window == msg.window) return manager->PreTranslate(msg.message, msg.wParam, msg.lParam);
        return false;
    }
    // A native child's message: every manager of a window above it.
    for (CUIManager* manager : managers) {
        if (!IsListed(manager)) continue;
        // Walks from the child up through its parents; once this manager's window is found, the
        // break stops the walk, so each manager is tried at most once.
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
    // A pre-filter's result value is discarded; handled only tells the loop not to dispatch the
    // message.
    if (RunFilters(m_preFilters, message, wParam, lParam, ignored)) return true;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_TAB) return false;
        // GetKeyState is negative while a key is down, so the argument is true when Shift is not
        // held.
        SetNextTabControl(platform::GetKeyStateOf(VK_SHIFT) >= 0);
        return true;
    case WM_SYSKEYDOWN:
        if (m_input.focus)
            SendEvent(m_input.focus, UIEVENT_SYSKEY, m_input.lastMouse, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    // Alt plus a character is consumed only when ActivateShortcut reports a match.
    case WM_SYSCHAR: return ActivateShortcut(static_cast<wchar_t>(wParam));
    default: return false;
    }
}

}  // namespace SkinUI
