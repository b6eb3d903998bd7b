#pragma once
// The display backend for real desktops (X11 and Wayland) through SDL2.
// Everything runs on the display thread (the one that called Open) except
// Wake. Events are read only inside WaitEvents; the sink handed to it is
// kept for that call only, and the hit-test callback that SDL makes from
// inside its event pumping uses it to ask the window manager where dragging
// and resizing start.
//
// The desktop's window manager moves and resizes the windows: a press that
// the window answers as caption or border is handed to it, and the sink
// hears MoveSizeLoop(started) in event order. The end is not announced by
// the desktop; the first pointer input that reaches a window again stands
// for it. Layered (per-pixel alpha) windows and restacking without
// activation are beyond SDL2 and not offered.
#include "platform/sdl/SdlSurface.h"
#include "platform/windowing/DisplayBackend.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

class SdlBackend final : public windowing::DisplayBackend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;

    std::string Name() const override { return "sdl"; }
    bool Open(std::string& error) override;
    void Close() override;

    WinSize ScreenSize() const override;
    WinRect WorkArea() const override;
    // Per-pixel-alpha windows are out of SDL2's reach.
    bool SupportsLayered() const override { return false; }
    // Wayland keeps window positions to the compositor.
    bool PositionsKnown() const override { return m_positionsKnown; }

    bool CreateSurface(WindowHandle surface, const windowing::SurfaceParams& params) override;
    void DestroySurface(WindowHandle surface) override;
    void ShowSurface(WindowHandle surface, bool show, bool activate) override;
    void MinimizeSurface(WindowHandle surface, bool minimize) override;
    void MoveSurface(WindowHandle surface, const WinRect& screenRect) override;
    void RaiseSurface(WindowHandle surface, bool activate) override;
    void SetSurfaceTitle(WindowHandle surface, std::wstring_view title) override;
    void SetSurfaceShape(WindowHandle surface, const WindowRegion& region) override;
    void SetSurfaceIcon(WindowHandle surface, const PixelView& pixels) override;
    void SetSurfaceModalFor(WindowHandle surface, WindowHandle owner) override;
    void PresentSurface(WindowHandle surface, const PixelView& pixels, const WinRect& dirty) override;
    bool PresentLayered(WindowHandle, WinPoint, const PixelView&, uint8_t) override { return false; }

    void SetCursor(CursorShape shape) override;
    WinPoint CursorPosition() const override;
    void StartTextInput(WindowHandle surface, const WinRect& caretInSurface) override;
    void StopTextInput(WindowHandle surface) override;
    bool SetClipboard(std::wstring_view text) override;
    std::wstring GetClipboard() override;

    void WaitEvents(int timeoutMs, windowing::InputSink& sink) override;
    void Wake() override;

private:
    static SDL_HitTestResult SDLCALL HitTestCallback(SDL_Window* window, const SDL_Point* point, void* data);
    SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point& point);

    SdlSurface* Find(WindowHandle surface) const;
    SdlSurface* FindById(uint32_t windowId) const;
    // Tells SDL the surface's owner, when it has one that is still there.
    void ApplyOwner(WindowHandle surface);
    // Keyboard and text events name the window with the keyboard focus; when
    // SDL knows none (the desktop gave the focus some other way) they go to
    // the surface that asked for text input or had the focus last.
    WindowHandle KeyboardTarget(uint32_t windowId) const;
    void ApplySizeLimits(WindowHandle surface, int hitCode);
    void EndMoveSizeLoop(windowing::InputSink& sink);

    void Dispatch(const SDL_Event& event, windowing::InputSink& sink);
    void DispatchWindowEvent(const SDL_WindowEvent& event, windowing::InputSink& sink);
    void DispatchMouse(const SDL_Event& event, windowing::InputSink& sink);
    void DispatchKeyboard(const SDL_Event& event, windowing::InputSink& sink);
    void DestroyDeferred();

    bool m_open = false;  // written on the display thread under m_wakeLock
    std::mutex m_wakeLock;
    bool m_wakePending = false;  // a wake event is in SDL's queue
    uint32_t m_wakeEvent = 0;    // and m_wakeEvent + 1: a move or resize by the desktop starts

    std::unordered_map<WindowHandle, std::unique_ptr<SdlSurface>> m_surfaces;
    std::unordered_map<uint32_t, WindowHandle> m_byId;
    std::unordered_map<WindowHandle, WindowHandle> m_owners;  // surface -> its owner
    bool m_shapedWindows = true;                              // until the driver shows it has none
    bool m_positionsKnown = true;                             // false on Wayland
    windowing::InputSink* m_sink = nullptr;                   // only during WaitEvents
    bool m_inHitTest = false;
    // Surfaces destroyed from inside SDL's event pumping; freed after it.
    std::vector<std::unique_ptr<SdlSurface>> m_deferred;
    WindowHandle m_focus = nullptr;
    WindowHandle m_textInput = nullptr;
    WindowHandle m_moveSize = nullptr;  // the desktop is moving or resizing it
    std::array<SDL_Cursor*, 8> m_cursors{};
};

}  // namespace platform::sdl
