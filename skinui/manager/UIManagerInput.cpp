// Mouse and keyboard messages turned into control events: hover with
// mouse-leave listeners, the pressed control and the mouse capture, the
// focus, Tab order and shortcuts.
#include "skinui/manager/UIManager.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cwctype>

namespace SkinUI {
namespace {

// Hover time when no tooltip sets its own delay.
constexpr uint32_t kHoverTimeMs = 1000;

// Builds the key-state bit mask stored in each event: a negative state from the platform counts as
// held, and each held key sets its own bit (left button 1, right button 2, Shift 4, Ctrl 8, Alt
// 32). For example, Shift and Ctrl held together give 12. The value is read when the event is
// sent, not when the message was posted.
uint16_t KeyState()
{
    uint16_t state = 0;
    if (platform::GetKeyStateOf(VK_LBUTTON) < 0) state |= 1;
    if (platform::GetKeyStateOf(VK_RBUTTON) < 0) state |= 2;
    if (platform::GetKeyStateOf(VK_SHIFT) < 0) state |= 4;
    if (platform::GetKeyStateOf(VK_CONTROL) < 0) state |= 8;
    if (platform::GetKeyStateOf(VK_MENU) < 0) state |= 32;
    return state;
}

// Reads the client coordinates packed into a mouse message's lParam.
UIPoint PointOf(intptr_t lParam) { return {platform::PointX(lParam), platform::PointY(lParam)}; }

// Buttons keep receiving mouse-leave while the pointer is still inside them
// (over a child of theirs), so they can drop their hot state later.
bool KeepsListening(CControlUI* control, UIPoint point)
{
    // True only for a control answering the "Button" interface whose position still contains the
    // point.
    return control->FindInterface(L"Button") && control->GetPos().Contains(point);
}

}  // namespace

// The watch is registered before the event is sent. If a handler destroys the control,
// target.get() becomes null, so the return value tells callers whether the control still exists.
bool CUIManager::SendEvent(CControlUI* control, int type, UIPoint point, uintptr_t wParam, intptr_t lParam, wchar_t key)
{
    if (!control) return false;
    Watch target(m_watches, control);
    TEventUI event;
    event.type = type;
    event.sender = control;
    event.timestamp = platform::GetTickCount();
    event.mouse = point;
    event.key = key;
    event.keyState = KeyState();
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
    return target.get() != nullptr;
}

// ---- mouse ----------------------------------------------------------------------

bool CUIManager::HandleMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result)
{
    // Every mouse case except the wheel returns false, so the default window procedure still sees
    // the message.
    result = 0;
    switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam), wParam, lParam); return false;
    case WM_LBUTTONDOWN: {
        // The window takes keyboard focus on a click unless the "noActivate" attribute is set.
        if (m_window && !m_attributes.noActivate) platform::SetKeyboardFocus(m_window);
        const UIPoint point = PointOf(lParam);
        m_input.lastMouse = point;
        CControlUI* control = FindControlAt(point);
        if (!control || control->GetManager() != this) return false;
        // Pressed is set before SetFocus because killfocus or setfocus handlers can destroy the
        // control; the next check notices when forgetting it cleared the pressed slot.
        m_input.pressed = control;
        SetFocus(control);
        if (!m_input.pressed) return false;  // the focus change took it away
        // Capture keeps the button-up and moves coming to this window after the pointer leaves it,
        // so the pressed control always gets its BUTTONUP.
        if (m_window) platform::SetMouseCapture(m_window);
        m_input.mouseCapture = true;
        SendEvent(m_input.pressed, UIEVENT_BUTTONDOWN, point, wParam, lParam);
        return false;
    }
    case WM_LBUTTONDBLCLK: {
        if (m_window && !m_attributes.noActivate) platform::SetKeyboardFocus(m_window);
        const UIPoint point = PointOf(lParam);
        m_input.lastMouse = point;
        CControlUI* control = FindControlAt(point);
        if (!control || control->GetManager() != this) return false;
        // A double click marks the control pressed without moving the focus, so the following
        // button-up goes to it.
        if (m_window) platform::SetMouseCapture(m_window);
        m_input.mouseCapture = true;
        m_input.pressed = control;
        SendEvent(control, UIEVENT_DBLCLICK, point, wParam, lParam);
        return false;
    }
    case WM_LBUTTONUP: {
        const UIPoint point = PointOf(lParam);
        m_input.lastMouse = point;
        // Button-up goes to the pressed control wherever the pointer is now. Pressed and capture
        // are cleared before the event, so its handler already sees them released.
        CControlUI* pressed = m_input.pressed;
        if (!pressed) return false;
        m_input.pressed = nullptr;
        m_input.ReleaseCapture(m_window);
        SendEvent(pressed, UIEVENT_BUTTONUP, point, wParam, lParam);
        return false;
    }
    case WM_RBUTTONDOWN: {
        const UIPoint point = PointOf(lParam);
        m_input.lastMouse = point;
        CControlUI* control = FindControlAt(point);
        if (!control || control->GetManager() != this) return false;
        // SetFocus may destroy the control, so it is watched. It becomes the pressed control only
        // if it survives its RBUTTONDOWN, which lets a later WM_CONTEXTMENU reach it.
        Watch target(m_watches, control);
        SetFocus(control);
        if (!target.get()) return false;
        SendEvent(target.get(), UIEVENT_RBUTTONDOWN, point, wParam, lParam);
        if (target.get()) m_input.pressed = target.get();
        return false;
    }
    case WM_CONTEXTMENU: {
        CControlUI* pressed = m_input.pressed;
        if (!pressed) return false;
        m_input.pressed = nullptr;
        UIPoint point = m_input.lastMouse;
        // An lParam of -1 keeps the last mouse position; any other value is a screen point
        // converted to client coordinates.
        if (m_window && lParam != -1) {
            const platform::WinPoint client =
                platform::ScreenToClientPoint(m_window, {platform::PointX(lParam), platform::PointY(lParam)});
            point = {client.x, client.y};
            m_input.lastMouse = point;
        }
        SendEvent(pressed, UIEVENT_CONTEXTMENU, point, wParam, lParam);
        return false;
    }
    case WM_MOUSEWHEEL: {
        // Wheel positions arrive in screen coordinates and are converted only when a window is
        // bound.
        UIPoint point{platform::PointX(lParam), platform::PointY(lParam)};
        if (m_window) {
            const platform::WinPoint client = platform::ScreenToClientPoint(m_window, {point.x, point.y});
            point = {client.x, client.y};
        }
        CControlUI* control = FindControlAt(point);
        if (!control || control->GetManager() != this) return false;
        // The high word is read as signed: 0xFF88 becomes -120, which is sent as wParam 1, while
        // any non-negative delta sends 0. Returning true keeps the message from the default
        // procedure.
        const int delta = static_cast<int16_t>(platform::HighWord(wParam));
        SendEvent(control, UIEVENT_SCROLLWHEEL, point, delta < 0 ? 1 : 0, lParam);
        // Scrolling may have moved what is under the pointer.
        OnMouseMove(m_input.lastMouse, 0, platform::MakeLParam(m_input.lastMouse.x, m_input.lastMouse.y));
        return true;
    }
    case WM_MOUSEHOVER: {
        // Hover tracking fires once, so clearing the flag lets the next OnMouseMove arm it again.
        m_input.mouseTracking = false;  // re-armed by the next move
        const UIPoint point = PointOf(lParam);
        if (!FindControlAt(point)) return false;
        if (m_input.hover) SendEvent(m_input.hover, UIEVENT_MOUSEHOVER, point, wParam, lParam);
        return false;
    }
    case WM_MOUSELEAVE: OnMouseLeaveMessage(); return false;
    default: return false;
    }
}

void CUIManager::OnMouseMove(UIPoint point, uintptr_t wParam, intptr_t lParam)
{
    // Tracking is requested only while it is not already armed, with a 1000 ms hover time.
    if (!m_input.mouseTracking && m_window) {
        platform::TrackMouse(m_window, TME_HOVER | TME_LEAVE, kHoverTimeMs);
        m_input.mouseTracking = true;
    }
    m_input.lastMouse = point;
    CControlUI* control = FindControlAt(point);
    // When the point is over a control of another manager, nothing changes, not even the hover.
    if (control && control->GetManager() != this) return;
    Watch under(m_watches, control);
    // While the mouse is captured the hover control stays fixed. Moves go to the pressed control
    // if there is one, otherwise to the control under the point, watched because ChangeHover's
    // handlers may destroy it.
    if (!m_input.mouseCapture && control != m_input.hover) ChangeHover(control, point, wParam, lParam);
    CControlUI* target = m_input.pressed ? m_input.pressed : under.get();
    if (target) SendEvent(target, UIEVENT_MOUSEMOVE, point, wParam, lParam);
}

void CUIManager::ChangeHover(CControlUI* control, UIPoint point, uintptr_t wParam, intptr_t lParam)
{
    Watch entering(m_watches, control);
    // Everyone who gets mouse-leave now: the old hover control first, then
    // the listeners, each once. Watched, because a handler may destroy any.
    std::vector<CControlUI*> leaving;
    // The old hover control and the listeners are both emptied before any event is sent, so
    // handlers that re-enter start from a clean state.
    if (m_input.hover) leaving.push_back(m_input.hover);
    for (CControlUI* listener : m_input.leaveListeners)
        if (std::find(leaving.begin(), leaving.end(), listener) == leaving.end()) leaving.push_back(listener);
    m_input.hover = nullptr;
    m_input.leaveListeners.clear();
    // Each slot of the vector is watched, so a control destroyed by any handler reads as null. The
    // vector does not grow while it is watched, so the slots stay put.
    for (CControlUI*& c : leaving) m_watches.Add(&c);
    for (CControlUI*& c : leaving) {
        // The control being entered gets no mouse-leave, even when it was the old hover control or
        // a listener.
        if (!c || c == entering.get()) continue;
        if (!SendEvent(c, UIEVENT_MOUSELEAVE, point, wParam, lParam) || !c) continue;
        // A button that still contains the point becomes a listener again, once, so a later move
        // can give it the mouse-leave it needs.
        if (KeepsListening(c, point) &&
            std::find(m_input.leaveListeners.begin(), m_input.leaveListeners.end(), c) == m_input.leaveListeners.end())
            m_input.leaveListeners.push_back(c);
    }
    for (CControlUI*& c : leaving) m_watches.Remove(&c);

    CControlUI* now = entering.get();
    if (!now) return;
    // The new hover control leaves the listener list because, as the hover control, it already
    // gets mouse-leave.
    std::erase(m_input.leaveListeners, now);
    m_input.hover = now;
    SendEvent(now, UIEVENT_MOUSEENTER, point, wParam, lParam);
}

void CUIManager::OnMouseLeaveMessage()
{
    // A leave that arrives without tracking armed is ignored.
    if (!m_input.mouseTracking) return;
    // Ends the hover: at the cursor when it is still over this active
    // window's client area (a child window took it), else far outside.
    UIPoint point{-1, -1};
    // Only when this window is active and the cursor is inside its client area is the real
    // position used; otherwise (-1,-1), left of and above the client origin.
    if (m_window && platform::GetActiveWindow() == m_window) {
        const platform::WinPoint client = platform::ScreenToClientPoint(m_window, platform::GetCursorPosition());
        if (platform::GetClientRectangle(m_window).Contains(client)) point = {client.x, client.y};
    }
    OnMouseMove(point, 0, platform::MakeLParam(point.x, point.y));
    m_input.mouseTracking = false;
}

bool CUIManager::OnSetCursorMessage(intptr_t lParam)
{
    // Only client-area hit tests are handled. Under capture the message is answered without asking
    // any control, so the cursor stays as it is.
    if (platform::LowWord(static_cast<uintptr_t>(lParam)) != HTCLIENT) return false;
    if (m_input.mouseCapture) return true;
    UIPoint point = m_input.lastMouse;
    if (m_window) {
        const platform::WinPoint client = platform::ScreenToClientPoint(m_window, platform::GetCursorPosition());
        point = {client.x, client.y};
    }
    CControlUI* control = FindControlAt(point);
    // Only a control with flag 2 chooses the cursor through SETCURSOR; otherwise the default
    // procedure sets it.
    if (!control || !(control->GetFlags() & 2)) return false;
    SendEvent(control, UIEVENT_SETCURSOR, point);
    return true;
}

void CUIManager::SetCursor(UICursor cursor)
{
    // A cursor value not listed here changes nothing.
    switch (cursor) {
    case UICursor::Arrow: platform::SetCursorShape(platform::CursorShape::Arrow); return;
    case UICursor::Hand: platform::SetCursorShape(platform::CursorShape::Hand); return;
    case UICursor::IBeam: platform::SetCursorShape(platform::CursorShape::IBeam); return;
    }
}

// ---- keyboard ---------------------------------------------------------------------

bool CUIManager::HandleKeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    const wchar_t key = static_cast<wchar_t>(wParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
        if (!m_input.focus) return false;
        // Remembers which control got the key-down, so the key-up reaches it even if the focus
        // moved in between.
        m_input.keyControl = m_input.focus;
        SendEvent(m_input.focus, message == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_CHAR, m_input.lastMouse, wParam,
                  lParam, key);
        return false;
    case WM_KEYUP: {
        CControlUI* control = m_input.keyControl;
        if (!control) return false;
        m_input.keyControl = nullptr;
        SendEvent(control, UIEVENT_KEYUP, m_input.lastMouse, wParam, lParam, key);
        return false;
    }
    default: return false;
    }
}

// ---- focus ------------------------------------------------------------------------

void CUIManager::SetFocus(CControlUI* control, bool takeWindowFocus)
{
    // The window takes keyboard focus only when the focused control actually changes and the
    // window does not already have it.
    if (takeWindowFocus && m_window && control != m_input.focus && !m_attributes.noActivate &&
        platform::GetKeyboardFocus() != m_window)
        platform::SetKeyboardFocus(m_window);
    if (control == m_input.focus) return;
    // A killfocus handler may destroy the old control or move the focus. The notification is sent,
    // and the focus cleared, only while the old control is still the focus.
    if (CControlUI* old = m_input.focus) {
        // The notification only while the control is still there.
        if (SendEvent(old, UIEVENT_KILLFOCUS, m_input.lastMouse) && m_input.focus == old)
            SendNotification(old, L"killfocus");
        if (m_input.focus == old) m_input.focus = nullptr;
    }
    if (!control) return;
    // The focus is set only on a visible, enabled control of this manager's attached tree;
    // otherwise it stays null.
    if (control->GetManager() == this && InAttachedTree(control) && control->IsVisible() && control->IsEnabled()) {
        m_input.focus = control;
        // As with killfocus, the "setfocus" notification is sent only if the control survives its
        // event and still has the focus.
        if (SendEvent(control, UIEVENT_SETFOCUS, m_input.lastMouse) && m_input.focus == control)
            SendNotification(control, L"setfocus");
    }
}

bool CUIManager::SetNextTabControl(bool forward)
{
    if (!m_root) return false;
    // Read from the tree each time, so visibility and enabled changes count.
    std::vector<CControlUI*> stops;
    // The callback always returns null, so the whole visible, enabled tree is walked, each parent
    // before its children, collecting the controls with flag 1.
    m_root->FindControl(
        [&stops](CControlUI* control, void*) -> CControlUI* {
            if (control->GetFlags() & 1) stops.push_back(control);
            return nullptr;
        },
        nullptr, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (stops.empty()) return false;
    const auto at = std::find(stops.begin(), stops.end(), m_input.focus);
    size_t next;
    // With no current stop, forward starts at the first stop and backward at the last. With 3
    // stops and the focus at index 0, backward gives (0+3-1)%3 = 2.
    if (at == stops.end()) {
        next = forward ? 0 : stops.size() - 1;
    } else {
        const size_t index = static_cast<size_t>(at - stops.begin());
        next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
    }
    SetFocus(stops[next], true);
    return true;
}

bool CUIManager::ActivateShortcut(wchar_t character)
{
    if (!m_root) return false;
    // The comparison ignores case through towupper. A visible Label whose shortcut matches passes
    // it on to the next visible non-Label control in search order.
    const wchar_t wanted = static_cast<wchar_t>(std::towupper(character));
    bool handOn = false;  // a matching label passes the shortcut to the next control
    CControlUI* found = m_root->FindControl(
        [&](CControlUI* control, void*) -> CControlUI* {
            if (!control->IsVisible()) return nullptr;
            const bool isLabel = control->GetClass() == L"Label";
            if (handOn && !isLabel) return control;
            if (control->GetShortcut() == 0 || static_cast<wchar_t>(std::towupper(control->GetShortcut())) != wanted)
                return nullptr;
            if (!isLabel) return control;
            handOn = true;
            return nullptr;
        },
        nullptr, UIFIND_ENABLED | UIFIND_ME_FIRST | UIFIND_TOP_FIRST);
    if (!found) return false;
    // Activate runs only if the focus change left the control alive.
    Watch target(m_watches, found);
    SetFocus(found, true);
    if (target.get()) target.get()->Activate();
    return true;
}

}  // namespace SkinUI
