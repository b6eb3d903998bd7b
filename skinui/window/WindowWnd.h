#pragma once
// One platform window bound to an object: the framework's window procedure
// stores the object at WM_NCCREATE and hands every later message to its
// HandleMessage; a class may derive from a registered class (the native edit
// derives from "Edit"), whose procedure then answers what the object leaves
// unhandled. Lives on the thread that created the window.
#include "platform/Window.h"

#include <string>
#include <string_view>

namespace SkinUI {

using HWND = platform::WindowHandle;

class CWindowWnd {
public:
    CWindowWnd() = default;
    // A window that outlives its object is unbound from it (its messages go
    // to the default procedure from then on); it is not destroyed.
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Registers the class once (an existing class counts as success) and
    // creates the window with this object as its creation parameter. Null
    // when registration or creation fails.
    HWND Create(HWND parent, std::wstring_view title, uint32_t style, uint32_t exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
    // Takes over an existing window (subclassing); false when it has no procedure.
    bool Subclass(HWND window);
    void Unsubclass();

    // Shows normally and disables the owner; runs the thread's messages
    // until the window is gone; returns the code given to Close (0 if none).
    int ShowModal();
    // Posts WM_CLOSE with the code as wParam (handled after the current step).
    void Close(int code = 1);
    void ShowWindow(bool show = true, bool takeFocus = true);
    void CenterWindow();
    // The window icon from the program's icon resource.
    void SetIcon(unsigned resourceId);

    intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    bool PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

protected:
    virtual std::wstring_view GetWindowClassName() const = 0;
    // Null: a class of its own; otherwise the registered class to derive from.
    virtual const wchar_t* GetBaseClassName() const { return nullptr; }
    virtual uint32_t GetWindowClassStyle() const { return 0; }
    virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // After the last message (WM_NCDESTROY); the object may delete itself here.
    virtual void OnWindowGone() {}

    bool RegisterWindowClass();
    bool RegisterSuperclass();
    static intptr_t WindowProc(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    static intptr_t ControlProc(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    static intptr_t RouteMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 bool objectInProperty);

    HWND m_hWnd = nullptr;
    platform::WindowProc m_oldWndProc = platform::DefaultWindowProc;
    bool m_subclassed = false;
};

}  // namespace SkinUI
