#pragma once
// The headless display: top-level windows are surfaces on a virtual screen
// in memory. It keeps their rectangles, shapes, stacking order and pixels,
// composites them into a picture of the screen on demand, and plays the part
// of a desktop for injected input: it finds the surface under the pointer,
// grabs the pointer for the surface a button was pressed on, counts double
// clicks, and moves or resizes a surface when a press lands on its caption or
// border (as the window's WM_NCHITTEST answer says).
//
// Threads: the DisplayBackend calls come from the display thread; injection
// and captures (platform/HeadlessScreen.h) may come from any thread. One lock
// guards the state; the sink is always called without it.
#include "platform/HeadlessScreen.h"
#include "platform/windowing/DisplayBackend.h"
#include "platform/windowing/PixelBuffer.h"
#include "platform/windowing/StackingOrder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace platform::headless {

struct InjectedEvent {
    enum class Kind { Move, Button, Wheel, Key, Text, Composition, Close };
    Kind kind = Kind::Move;
    int x = 0, y = 0;
    int button = 0;
    bool down = false;
    int delta = 0;
    int virtualKey = 0;
    std::wstring text;
    int caret = 0;
    WindowHandle window = nullptr;
};

class HeadlessBackend final : public windowing::DisplayBackend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // Runs `use` on the open headless display, if any; false otherwise.
    template <typename Use>
    static bool WithOpen(Use&& use) {
        std::lock_guard lock(OpenLock());
        if (!OpenInstance()) return false;
        use(*OpenInstance());
        return true;
    }

    void Inject(InjectedEvent event);
    bool IsKeyInjectedDown(int virtualKey);
    void SetScreen(int width, int height);
    void SetPositionsKnown(bool known) { m_positionsKnown = known; }
    Image Capture();
    Image CaptureSurface(WindowHandle surface);

    std::string Name() const override { return "headless"; }
    bool Open(std::string& error) override;
    void Close() override;
    WinSize ScreenSize() const override;
    WinRect WorkArea() const override;
    bool SupportsLayered() const override { return true; }
    bool PositionsKnown() const override { return m_positionsKnown; }
    bool CreateSurface(WindowHandle surface, const windowing::SurfaceParams& params) override;
    void DestroySurface(WindowHandle surface) override;
    void ShowSurface(WindowHandle surface, bool show, bool activate) override;
    void MinimizeSurface(WindowHandle surface, bool minimize) override;
    void MoveSurface(WindowHandle surface, const WinRect& screenRect) override;
    void RaiseSurface(WindowHandle surface, bool activate) override;
    void PlaceSurfaceBelow(WindowHandle surface, WindowHandle reference) override;
    void SetSurfaceTitle(WindowHandle surface, std::wstring_view title) override;
    void SetSurfaceShape(WindowHandle surface, const WindowRegion& region) override;
    void SetSurfaceIcon(WindowHandle surface, const PixelView& pixels) override;
    void SetSurfaceModalFor(WindowHandle surface, WindowHandle owner) override;
    void PresentSurface(WindowHandle surface, const PixelView& pixels, const WinRect& dirty) override;
    bool PresentLayered(WindowHandle surface, WinPoint screenTopLeft, const PixelView& pixels, uint8_t alpha) override;
    void SetCursor(CursorShape shape) override;
    WinPoint CursorPosition() const override;
    void StartTextInput(WindowHandle surface, const WinRect& caretInSurface) override;
    void StopTextInput(WindowHandle surface) override;
    bool SetClipboard(std::wstring_view text) override;
    std::wstring GetClipboard() override;
    void WaitEvents(int timeoutMs, windowing::InputSink& sink) override;
    void Wake() override;

private:
    struct Surface {
        WinRect rect;
        uint32_t style = 0;
        uint32_t exStyle = 0;
        WindowHandle owner = nullptr;
        bool visible = false;
        bool minimized = false;
        std::wstring title;
        WindowRegion region;
        windowing::PixelBuffer frame;
        bool presented = false;
        windowing::PixelBuffer layered;
        uint8_t layeredAlpha = 255;
        bool isLayered = false;
    };
    // A caption drag or border resize in progress.
    struct SizeMoveLoop {
        WindowHandle surface = nullptr;
        int hitCode = 0;
        WinPoint start;
        WinRect startRect;
    };
    struct LastPress {
        int button = 0;
        WinPoint at;
        std::chrono::steady_clock::time_point time;
        int clicks = 0;
    };

    static std::mutex& OpenLock();
    static HeadlessBackend*& OpenInstance();

    // Called without the lock.
    void Deliver(const InjectedEvent& event, windowing::InputSink& sink);
    void DeliverMove(WinPoint to, windowing::InputSink& sink);
    void DeliverButton(int button, bool down, windowing::InputSink& sink);
    void FollowLoop(WinPoint to, windowing::InputSink& sink);

    // Called with the lock held.
    WindowHandle SurfaceAtLocked(WinPoint screen) const;
    bool ContainsLocked(const Surface& surface, WinPoint screen) const;
    std::optional<WinRect> RectLocked(WindowHandle surface) const;

    mutable std::mutex m_lock;
    std::condition_variable m_wakeup;
    bool m_woken = false;
    std::atomic<bool> m_positionsKnown{true};
    std::deque<InjectedEvent> m_pending;
    std::set<int> m_injectedKeys;

    std::map<WindowHandle, Surface> m_surfaces;
    windowing::StackingOrder m_order;
    WinSize m_screen{1920, 1080};
    WinPoint m_pointer;
    CursorShape m_cursor = CursorShape::Arrow;
    std::wstring m_clipboard;
    WindowHandle m_active = nullptr;
    std::set<int> m_keysDown;

    // Input state of the display thread.
    WindowHandle m_pointerSurface = nullptr;
    WindowHandle m_grab = nullptr;
    int m_buttonsDown = 0;
    std::optional<SizeMoveLoop> m_loop;
    LastPress m_lastPress;
};

}  // namespace platform::headless
