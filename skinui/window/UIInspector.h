#pragma once
// Lets tools and tests outside the process see what the windows show: when
// the environment variable ZX_UI_INSPECT names a file, that file holds a
// snapshot of every visible top-level framework window, one JSON object per
// line for each named control:
//   {"window":"<title>","name":"okBtn","class":"Button","x":10,"y":20,
//    "w":80,"h":30,"coords":"screen","visible":true,"enabled":true,
//    "text":"<UTF-8>"}
// with x, y, w, h the control's rectangle. "coords" says what x and y are
// measured from: "screen" where the desktop tells a program where its
// windows are, "window" (the window's top-left corner) where it does not
// (Wayland): there only the compositor knows the window's position. Each
// framework window polls every 100 ms from a timer of its own, and also
// when it handles posted work (timers wait while posted messages keep
// coming), and the file
// is rewritten (temporary file + rename, so readers never see half a
// snapshot) only when the snapshot changed, at most ten times a second, and
// once more whenever a window goes away. Without the variable no timer
// runs and nothing is computed; removing it stops the writing. UI thread only.
#include "platform/Window.h"

#include <cstdint>
#include <string>

namespace SkinUI {

class CUIManager;

class CUIInspector {
public:
    // Outside the manager's timer ids (0..254) and those of the controls.
    static constexpr uintptr_t kTimerId = 0x7A51;
    static constexpr uint32_t kIntervalMs = 100;

    // Reads ZX_UI_INSPECT now (tests may set it between windows) and, when
    // it names a file, starts the window's polling timer.
    static void Watch(platform::WindowHandle window);
    // True once a window was watched with the variable set.
    static bool IsActive();
    // Writes the file when the snapshot differs from the last one written;
    // unless forced, not sooner than kIntervalMs after the previous write
    // (the next poll catches up).
    static void Poll(bool force = false);

    // The snapshot as written: visible top-level windows, topmost first.
    static std::string Snapshot();
    // One window's lines (tests).
    static std::string DescribeWindow(const CUIManager& manager);
};

}  // namespace SkinUI
