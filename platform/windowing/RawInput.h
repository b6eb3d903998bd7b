#pragma once
// One display event as the backend reported it, kept until the message loop
// reaches it. Routing (which window, which message) happens only then, so a
// capture or focus change made while handling an earlier event applies to
// the events queued after it, as on Windows.
#include "platform/Window.h"

#include <string>

namespace platform::windowing {

struct RawInput {
    enum class Kind {
        MouseMove,
        MouseButton,
        MouseWheel,
        MouseLeft,
        Key,
        Text,
        Composition,
        CloseRequested,
        Placement,  // the desktop moved or resized a surface (already applied)
        Minimized,
        Focus,  // the desktop gave (down) or took the keyboard focus of a surface
        MoveSizeLoop,
    };
    Kind kind = Kind::MouseMove;
    WindowHandle surface = nullptr;
    // Mouse events: the point in the surface's client coordinates. It is
    // turned into a screen point when routed, against the surface's position
    // then (a drag may have moved the surface since the event was queued).
    WinPoint client;
    int button = 0;
    bool down = false;  // button, key; MoveSizeLoop: started; Minimized: minimised
    int clicks = 1;
    int delta = 0;
    int virtualKey = 0;
    bool repeat = false;
    std::wstring text;
    int caret = 0;
    bool moved = false;    // Placement
    bool resized = false;  // Placement
};

}  // namespace platform::windowing
