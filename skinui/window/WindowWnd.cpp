/*
 * Binds objects to native windows. Create registers either a class of its own or a superclass
 * derived from GetBaseClassName, and passes the object as the creation parameter. RouteMessage,
 * reached through WindowProc or ControlProc, stores the object at WM_NCCREATE, in the user data or
 * in the "WndX" property, and hands each later message to the virtual HandleMessage, whose default
 * forwards to m_oldWndProc. At WM_NCDESTROY it runs the old procedure, unbinds the window, clears
 * m_hWnd and calls OnWindowGone last. Subclass instead binds an existing window through its user
 * data, and ShowModal runs a nested message loop until the window is gone.
 */
#include "skinui/window/WindowWnd.h"

#include "platform/Resources.h"
#include "skinui/manager/UIManager.h"
#include "skinui/render/ImageDecoder.h"

namespace SkinUI {
namespace {

// Windows derived from a registered class keep their object in this
// property: the base class's procedure may use the user data itself.
constexpr std::wstring_view kObjectProperty = L"WndX";

}  // namespace

CWindowWnd::~CWindowWnd()
{
    // An object that never had a window, or whose window is already destroyed, has nothing to
    // unbind.
    if (!m_hWnd || !platform::IsWindowAlive(m_hWnd)) return;
    // Unsubclass puts back the previous procedure and clears the user data.
    if (m_subclassed) {
        Unsubclass();
        return;
    }
    // Each binding is cleared only while it still points at this object.
    if (platform::GetWindowUserData(m_hWnd) == this) platform::SetWindowUserData(m_hWnd, nullptr);
    if (platform::GetWindowProperty(m_hWnd, kObjectProperty) == this)
        (void)platform::RemoveWindowProperty(m_hWnd, kObjectProperty);
}

bool CWindowWnd::RegisterWindowClass()
{
    platform::WindowClassInfo info;
    info.name = GetWindowClassName();
    info.proc = &CWindowWnd::WindowProc;
    info.style = GetWindowClassStyle();
    info.cursor = platform::CursorShape::Arrow;
    // A class that already exists counts as success, so later objects of the same class can still
    // be created.
    return platform::RegisterWindowClass(info) || platform::LastWindowError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    platform::WindowClassInfo info;
    // Fails when the base class is not registered.
    if (!platform::GetWindowClassInfo(GetBaseClassName(), info)) return false;
    // Every object of the class needs the base procedure, also when the
    // class was registered by an earlier object.
    m_oldWndProc = info.proc;
    // All other fields of the base class, such as its style and cursor, are kept; only the name
    // and procedure are replaced.
    info.name = GetWindowClassName();
    info.proc = &CWindowWnd::ControlProc;
    return platform::RegisterWindowClass(info) || platform::LastWindowError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, std::wstring_view title, uint32_t style, uint32_t exStyle, int x, int y, int cx,
                        int cy)
{
    // A base class name selects the superclass path, whose procedure keeps the object in a
    // property.
    const bool registered = GetBaseClassName() ? RegisterSuperclass() : RegisterWindowClass();
    if (!registered) return nullptr;
    // WM_NCCREATE stores the handle in m_hWnd before any other message. The
    // result is returned from a local: a window whose creation fails is
    // gone again, and its object may be too.
    return platform::CreateNativeWindow(exStyle, GetWindowClassName(), title, style, x, y, cx, cy, parent, this);
}

bool CWindowWnd::Subclass(HWND window)
{
    // A null handle, or one with no procedure to save, is refused.
    if (!window || !platform::GetWindowProcedure(window)) return false;
    m_oldWndProc = platform::SetWindowProcedure(window, &CWindowWnd::WindowProc);
    platform::SetWindowUserData(window, this);
    m_subclassed = true;
    m_hWnd = window;
    return true;
}

void CWindowWnd::Unsubclass()
{
    if (!m_subclassed) return;
    if (m_hWnd && platform::IsWindowAlive(m_hWnd)) {
        platform::SetWindowProcedure(m_hWnd, m_oldWndProc);
        platform::SetWindowUserData(m_hWnd, nullptr);
    }
    // From here on, HandleMessage forwards to the default procedure.
    m_oldWndProc = platform::DefaultWindowProc;
    m_subclassed = false;
    m_hWnd = nullptr;
}

intptr_t CWindowWnd::WindowProc(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return RouteMessage(window, message, wParam, lParam, false);
}

intptr_t CWindowWnd::ControlProc(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return RouteMessage(window, message, wParam, lParam, true);
}

intptr_t CWindowWnd::RouteMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  bool objectInProperty)
{
    // A window derived from another class keeps its object in a property:
    // the base class's procedure may use the user data for itself.
    auto load = [&]() -> CWindowWnd* {
        // Reads the binding from the same place that WM_NCCREATE wrote it to.
        return static_cast<CWindowWnd*>(objectInProperty ? platform::GetWindowProperty(window, kObjectProperty)
                                                         : platform::GetWindowUserData(window));
    };
    CWindowWnd* self = nullptr;
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const platform::CreateStruct*>(lParam);
        // The binding is stored before HandleMessage runs, so WM_NCCREATE itself reaches the
        // object; any message without a bound object goes to the default procedure.
        self = create ? static_cast<CWindowWnd*>(create->createParams) : nullptr;
        if (self) {
            self->m_hWnd = window;
            if (objectInProperty) platform::SetWindowProperty(window, kObjectProperty, self);
            else platform::SetWindowUserData(window, self);
        }
    } else {
        self = load();
        // The last message skips HandleMessage: the old procedure answers it, then the binding is
        // removed, and the object is not touched after OnWindowGone.
        if (message == WM_NCDESTROY && self) {
            const intptr_t result = platform::CallWindowProcedure(self->m_oldWndProc, window, message, wParam, lParam);
            if (objectInProperty) platform::RemoveWindowProperty(window, kObjectProperty);
            else platform::SetWindowUserData(window, nullptr);
            if (self->m_subclassed) self->Unsubclass();
            self->m_hWnd = nullptr;
            self->OnWindowGone();  // may delete the object
            return result;
        }
    }
    if (self) return self->HandleMessage(message, wParam, lParam);
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t CWindowWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // For a class of its own this is the default procedure, for a superclass the base class's
    // procedure, and for a subclassed window its previous procedure.
    return platform::CallWindowProcedure(m_oldWndProc, m_hWnd, message, wParam, lParam);
}

int CWindowWnd::ShowModal()
{
    // Locals only after the loop: the object may be gone with its window.
    HWND self = m_hWnd;
    // Without a window there is no loop to run; the result is 0.
    if (!self) return 0;
    HWND owner = platform::GetOwnerWindow(self);
    platform::ShowNativeWindow(self, SW_SHOWNORMAL);
    // The owner is disabled, so input only reaches the modal window while the loop runs.
    if (owner) platform::EnableNativeWindow(owner, false);

    int result = 0;
    bool quit = false;
    int quitCode = 0;
    platform::WindowMessage msg;
    while (platform::IsWindowAlive(self)) {
        // False means the thread's quit message arrived; its code is kept to post again after the
        // loop.
        if (!platform::GetThreadMessage(msg)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // A WM_CLOSE posted by Close is seen here before it is dispatched: its wParam becomes the
        // result, and the owner is enabled again before the window handles the close.
        if (msg.message == WM_CLOSE && msg.window == self) {
            result = static_cast<int>(msg.wParam);
            if (owner) {
                platform::EnableNativeWindow(owner, true);
                platform::SetKeyboardFocus(owner);
            }
        }
        // The managers get the message first; only those they leave are translated and dispatched.
        if (!CUIManager::TranslateForManagers(msg)) {
            platform::TranslateWindowMessage(msg);
            platform::DispatchWindowMessage(msg);
        }
    }
    // Runs again for a window destroyed without a WM_CLOSE, as long as the owner still exists.
    if (owner && platform::IsWindowAlive(owner)) {
        platform::EnableNativeWindow(owner, true);
        platform::SetKeyboardFocus(owner);
    }
    // An outer loop (an enclosing prompt, the program's own) must see the quit too.
    if (quit) platform::PostThreadQuit(quitCode);
    // Stays 0 when the window went away without a WM_CLOSE.
    return result;
}

void CWindowWnd::Close(int code)
{
    // Posted, not sent, so the close is handled after the current message returns.
    if (m_hWnd) platform::PostWindowMessage(m_hWnd, WM_CLOSE, static_cast<uintptr_t>(code), 0);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (!m_hWnd) return;
    platform::ShowNativeWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow()
{
    if (!m_hWnd) return;
    const platform::WinRect window = platform::GetWindowRectangle(m_hWnd);
    const platform::WinRect area = platform::GetWorkArea(m_hWnd);
    HWND owner = platform::GetOwnerWindow(m_hWnd);
    const platform::WinRect center =
        owner && !platform::IsWindowMinimized(owner) ? platform::GetWindowRectangle(owner) : area;
    const int width = window.Width(), height = window.Height();
    // Example: an owner spanning 100..900 and a 400-pixel-wide window give x = 100 + (800 - 400) /
    // 2 = 300; the result is then clamped so the window stays inside the work area.
    int x = center.left + (center.Width() - width) / 2;
    int y = center.top + (center.Height() - height) / 2;
    if (x < area.left) x = area.left;
    else if (x + width > area.right) x = area.right - width;
    if (y < area.top) y = area.top;
    else if (y + height > area.bottom) y = area.bottom - height;
    // The -1 sizes are ignored because of SWP_NOSIZE.
    platform::SetWindowPosition(m_hWnd, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(unsigned resourceId)
{
    if (!m_hWnd) return;
    // The program's icon is a PNG linked in as resource ("ICON", id).
    const auto bytes = platform::FindResource(L"ICON", resourceId);
    // A missing icon resource, or one that does not decode, leaves the icon unchanged.
    if (bytes.empty()) return;
    const auto image = DecodeImage(bytes, 0);
    if (!image || !image->bitmap) return;
    const CBitmap& bitmap = *image->bitmap;
    platform::SetWindowIconPixels(m_hWnd, {bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.Stride()});
}

intptr_t CWindowWnd::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Without a window, nothing is sent and the result is 0.
    return m_hWnd ? platform::SendWindowMessage(m_hWnd, message, wParam, lParam) : 0;
}

bool CWindowWnd::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_hWnd && platform::PostWindowMessage(m_hWnd, message, wParam, lParam);
}

}  // namespace SkinUI
