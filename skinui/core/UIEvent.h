/*
 * Declares the event codes and record a host passes to controls, the notification record sent from
 * a control to notifiers, and the INotifyUI interface that notifiers implement.
 */
#pragma once
// Input events as the window host hands them to a control's ProcessEvent,
// and the notification record that controls send through their manager.
#include "skinui/render/Geometry.h"

#include <cstdint>
#include <string>

namespace SkinUI {

class CControlUI;

enum UIEventType : int {
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_CONTEXTMENU = 17,
    UIEVENT_SCROLLWHEEL = 18,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,
};

struct TEventUI {
    int type = 0;
    CControlUI* sender = nullptr;
    uint32_t timestamp = 0;
    UIPoint mouse;
    wchar_t key = 0;
    uint16_t keyState = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// The manager fills several fields itself: timestamp from the tick count, virtualWnd from the
// nearest sender or ancestor that has one, and mouse from the last pointer position at the moment
// of delivery.
struct UINotification {
    std::wstring type;
    std::wstring virtualWnd;
    CControlUI* sender = nullptr;
    uint32_t timestamp = 0;
    UIPoint mouse;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    // The record is passed by reference, and the manager hands the same record to each notifier in
    // turn, so a change made by one notifier is seen by the next.
    virtual void Notify(UINotification& msg) = 0;
};

}  // namespace SkinUI
