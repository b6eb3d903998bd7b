#pragma once
// Helpers shared by the files of the window manager.
#include "platform/Window.h"
#include "platform/windowing/DisplaySession.h"
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/WindowTable.h"

namespace platform::windowing {

inline DisplaySession& Session() { return DisplaySession::Get(); }
inline WindowRecord* Live(WindowHandle window) { return WindowTable::Instance().Find(window); }
inline DisplayBackend* Backend() { return Session().backend.get(); }

void SetLastWindowError(uint32_t error);

// The top-level window that holds `window` (itself for a top-level one).
WindowHandle TopLevelOf(WindowHandle window);
// True when `window` is `root` or one of its descendants.
bool IsInTree(WindowHandle root, WindowHandle window);
// The screen position of the window's client origin.
WinPoint ScreenOrigin(const WindowRecord& record);
WinRect ScreenRect(const WindowRecord& record);
// The window and its ancestors are enabled (input may reach it).
bool AcceptsInput(WindowHandle window);
// The deepest visible, enabled window of the top-level `top` at `screen`.
WindowHandle DeepestWindowAt(WindowHandle top, WinPoint screen);

// Activation and focus (Activation.cpp). `how` is WA_ACTIVE or 2 (by click).
void ActivateTopLevel(WindowHandle top, int how, bool raiseOnDisplay);
void DeactivateAll();
void MoveFocus(WindowHandle window);
// Hover and leave tracking follow the pointer.
void UpdatePointerWindow(WindowHandle window, WinPoint client, bool moved);
// A window lost its chance of input (hidden, disabled, destroyed): focus,
// capture and tracking inside `root` are given up.
void ReleaseInputIn(WindowHandle root);

// Placement (Placement.cpp): WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE.
void NotifyPlacement(WindowHandle window, bool moved, bool resized, uint32_t flags);
void ShowTopLevelOnDisplay(WindowRecord& record, bool show, bool activate);
// Activates another visible top-level window when `leaving` loses activation.
void ActivateNextAfter(WindowHandle leaving);

// Painting (Painting.cpp).
void InvalidateWhole(WindowRecord& record);
// Composes the top-level window's frame again in `dirty` (top-level client
// coordinates; null = everything) and presents it.
void RecomposeAndPresent(WindowHandle top, const WinRect* dirty);

}  // namespace platform::windowing

namespace platform::windowing {

// MK_* bits from the button and key states.
uintptr_t MouseKeyState();
// A queued message stamped with the current tick count (and no point).
WindowMessage MakeMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace platform::windowing
