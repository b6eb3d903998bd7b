#pragma once
// One top-level window on an SDL display: the borderless SDL window, its
// renderer and the streaming texture that holds the window's last image,
// and the window's shape. Owned by SdlBackend and used on the display thread
// only; the destructor releases the SDL objects.
//
// Shaped windows: where the video driver can shape windows, every surface is
// created shaped and always carries a mask (the whole rectangle when it has
// no region), because a shaped SDL window without a mask is kept off the
// screen. Drivers without shaping give plain rectangles.
#include "platform/windowing/DisplayBackend.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace platform::sdl {

class SdlSurface {
public:
    // Null with SDL's reason when the window or its renderer cannot be made.
    // `shaped`: try a shaped window; on return false when the driver had none.
    static std::unique_ptr<SdlSurface> Create(WindowHandle handle, const windowing::SurfaceParams& params, bool& shaped,
                                              std::string& error);
    ~SdlSurface();
    SdlSurface(const SdlSurface&) = delete;
    SdlSurface& operator=(const SdlSurface&) = delete;

    WindowHandle Handle() const { return m_handle; }
    SDL_Window* Window() const { return m_window; }
    uint32_t Id() const { return m_id; }
    uint32_t ExStyle() const { return m_exStyle; }
    // Where the window is as far as this process knows (screen coordinates).
    const WinRect& Rect() const { return m_rect; }

    void Show(bool show, bool activate);
    void Move(const WinRect& screenRect);
    void SetShape(const WindowRegion& region);
    // The sizes the desktop may resize the window to (0: no maximum).
    void SetSizeLimits(WinSize minimum, WinSize maximum);
    void SetIcon(const PixelView& pixels);
    void SetTitle(std::wstring_view title);
    void Present(const PixelView& pixels, const WinRect& dirty);
    // Shows the last presented image again (the desktop lost the pixels).
    void Redraw();

    // The desktop moved or resized the window. True when that changed what
    // was known (the caller then tells the window manager).
    bool NoteMoved(WinPoint topLeft);
    bool NoteResized(WinSize size);

    bool minimized = false;

private:
    SdlSurface() = default;
    void ApplyShape();
    void SetMask();
    void ResizeKeepingPlace(int width, int height);

    WindowHandle m_handle = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    uint32_t m_id = 0;
    uint32_t m_exStyle = 0;
    bool m_shaped = false;
    WinSize m_shaperSize;  // the size SDL's mask buffer was made for
    WinSize m_minimum;
    WinSize m_maximum;
    WindowRegion m_region;
    WinRect m_rect;
};

}  // namespace platform::sdl
