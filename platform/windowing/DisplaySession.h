#pragma once
// The open display and the input state of the display thread: the backend,
// the active, focus and capture windows, the pointer, the key states, the
// stacking order and the hover timer. One per process; everything here is
// used on the display thread, except WakeDisplayFor, which any thread calls
// after posting.
#include "platform/Window.h"
#include "platform/windowing/DisplayBackend.h"
#include "platform/windowing/StackingOrder.h"
#include "platform/windowing/ThreadQueue.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::windowing {

class InputRouter;

struct HoverTimer {
    WindowHandle window = nullptr;
    SteadyClock::time_point due;
    WinPoint client;
};

class DisplaySession {
public:
    static DisplaySession& Get();

    bool Open(std::string_view kind, std::string& error);
    void Close();
    bool IsOpen() const { return backend != nullptr; }
    bool OnDisplayThread() const { return IsOpen() && std::this_thread::get_id() == displayThread; }
    // Any thread: a message was posted to `queue`; wake the display if it
    // waits for that queue.
    void WakeDisplayFor(const ThreadQueue& queue);

    std::unique_ptr<DisplayBackend> backend;
    std::unique_ptr<InputRouter> router;
    std::string name;
    std::thread::id displayThread;

    WindowHandle active = nullptr;
    WindowHandle focus = nullptr;
    WindowHandle capture = nullptr;
    WindowHandle pointerWindow = nullptr;  // the window whose client area holds the pointer
    WinPoint pointer;                      // screen coordinates, as last routed
    std::array<bool, 256> keys{};
    CursorShape cursor = CursorShape::Arrow;
    StackingOrder stacking;
    HoverTimer hover;
    bool composing = false;
    int placedWindows = 0;  // how many windows CW_USEDEFAULT has placed

private:
    std::mutex m_wakeLock;  // keeps the backend alive while another thread wakes it
};

}  // namespace platform::windowing
