/*
 * Wraps one SDL window with its renderer and a streaming texture: Create builds the window (shaped
 * when the driver allows, otherwise plain) and a renderer for it, Present uploads the changed part
 * of a premultiplied ARGB image into the texture, and Redraw puts the texture on screen. For
 * shaped windows, each size change passes through ResizeKeepingPlace or ApplyShape, so SetMask
 * rebuilds the mask at the window's current size and the window is put back where it was. m_rect
 * holds the position and size this process last set or was told of through NoteMoved and
 * NoteResized. m_shaperSize holds the size that SDL's mask buffer was made for.
 */
#include "platform/sdl/SdlSurface.h"

#include "platform/Text.h"

#include <SDL_shape.h>

#include <algorithm>
#include <cstring>

namespace platform::sdl {
namespace {

// Alpha 255 with black colour channels; only the alpha matters in the mask.
constexpr uint32_t kOpaque = 0xFF000000u;

// Straight alpha from premultiplied, for consumers (window icons) that
// expect it.
uint32_t Unpremultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    // A fully transparent pixel has no colour to recover and would divide by zero.
    if (a == 0) return 0;
    if (a == 255) return argb;
    // Rounded division back to straight colour, clamped at 255 for a channel larger than its
    // alpha: a = 128 and c = 64 give (16320 + 64) / 128 = 128.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) | channel(argb & 0xFF);
}

// Byte arithmetic because the stride is in bytes and may exceed width * 4; widening y to ptrdiff_t
// keeps y * stride out of int range.
const uint32_t* Row(const PixelView& view, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(view.pixels) +
                                             static_cast<ptrdiff_t>(y) * view.stride);
}

uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       static_cast<ptrdiff_t>(y) * surface->pitch);
}

// Rejects empty images and strides too short for 32-bit pixels: a width of 10 needs a stride of at
// least 40.
bool IsUsable(const PixelView& view) {
    return view.pixels && view.width > 0 && view.height > 0 && view.stride >= view.width * 4;
}

}  // namespace

std::unique_ptr<SdlSurface> SdlSurface::Create(WindowHandle handle, const windowing::SurfaceParams& params,
                                               bool& shaped, std::string& error) {
    std::unique_ptr<SdlSurface> surface(new SdlSurface());
    surface->m_handle = handle;
    surface->m_exStyle = params.exStyle;
    // A degenerate rect still gives at least a 1×1 window, and m_rect is rebuilt from these
    // clamped sizes so its width and height match the real window.
    const int width = std::max(1, params.rect.Width());
    const int height = std::max(1, params.rect.Height());
    surface->m_rect = {params.rect.left, params.rect.top, params.rect.left + width, params.rect.top + height};

    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (params.exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    if (params.exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const std::string title = WideToUtf8(params.title);
    if (shaped) {
        // Takes unsigned coordinates; the real position is set with the first mask.
        surface->m_window = SDL_CreateShapedWindow(title.c_str(), std::max(0, params.rect.left),
                                                   std::max(0, params.rect.top), width, height, flags);
        // Reports back through `shaped` that the driver has no shaped windows; the plain window
        // below is made instead.
        if (!surface->m_window) shaped = false;
        // The mask buffer's size is recorded so that ApplyShape can later tell whether SDL's
        // buffer still fits.
        surface->m_shaperSize = {width, height};
    }
    // True only when the shaped call succeeded; a plain window from the fallback is never masked.
    surface->m_shaped = surface->m_window != nullptr;
    if (!surface->m_window) {
        surface->m_window = SDL_CreateWindow(title.c_str(), params.rect.left, params.rect.top, width, height, flags);
    }
    if (!surface->m_window) {
        error = SDL_GetError();
        return nullptr;
    }
    surface->m_id = SDL_GetWindowID(surface->m_window);
    // The desktop resizes only windows that say they can be resized.
    if (params.style & WS_THICKFRAME) SDL_SetWindowResizable(surface->m_window, SDL_TRUE);

    // The software renderer draws through the window's own framebuffer and
    // keeps the window as it is; a GL renderer would recreate the window and
    // lose its shape.
    surface->m_renderer = SDL_CreateRenderer(surface->m_window, -1, SDL_RENDERER_SOFTWARE);
    // Falls back to any renderer SDL offers when the software one cannot be made.
    if (!surface->m_renderer) surface->m_renderer = SDL_CreateRenderer(surface->m_window, -1, 0);
    if (!surface->m_renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    if (surface->m_shaped) {
        // The first mask brings the shaped window onto the screen; only then is the real position,
        // which may be negative, applied.
        surface->SetMask();
        SDL_SetWindowPosition(surface->m_window, surface->m_rect.left, surface->m_rect.top);
    }
    return surface;
}

// Released in reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window.
SdlSurface::~SdlSurface() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
}

void SdlSurface::Show(bool show, bool activate) {
    if (!show) {
        SDL_HideWindow(m_window);
        return;
    }
    SDL_ShowWindow(m_window);
    if (activate) SDL_RaiseWindow(m_window);
}

void SdlSurface::Move(const WinRect& screenRect) {
    const int width = std::max(1, screenRect.Width());
    const int height = std::max(1, screenRect.Height());
    // Resizing only on a real size change spares a shaped window the mask rebuild and
    // repositioning on a plain move.
    if (width != m_rect.Width() || height != m_rect.Height()) ResizeKeepingPlace(width, height);
    SDL_SetWindowPosition(m_window, screenRect.left, screenRect.top);
    // m_rect takes the clamped size, so a rect of zero width is stored with width 1.
    m_rect = {screenRect.left, screenRect.top, screenRect.left + width, screenRect.top + height};
}

void SdlSurface::SetSizeLimits(WinSize minimum, WinSize maximum) {
    if (minimum == m_minimum && maximum == m_maximum) return;
    m_minimum = minimum;
    m_maximum = maximum;
    // The position is read before the limit calls so that a shaped window, which SDL parks off
    // screen when it resizes, can be put back.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    // Both calls also set the window's size again.
    SDL_SetWindowMinimumSize(m_window, std::max(1, minimum.cx), std::max(1, minimum.cy));
    // A maximum of zero or less in either dimension leaves SDL's maximum as it was.
    if (maximum.cx > 0 && maximum.cy > 0) SDL_SetWindowMaximumSize(m_window, maximum.cx, maximum.cy);
    if (!m_shaped) return;
    // The limits may have changed the size, so the buffer size is read again before the new mask.
    SDL_GetWindowSize(m_window, &m_shaperSize.cx, &m_shaperSize.cy);
    SetMask();
    SDL_SetWindowPosition(m_window, x, y);
}

void SdlSurface::SetShape(const WindowRegion& region) {
    // The region is kept so that later resizes rebuild the mask from it.
    m_region = region;
    ApplyShape();
}

// SDL parks a shaped window off the screen whenever it resizes it, until
// the window gets a new mask; the mask goes on at once and the window back
// where it was.
void SdlSurface::ResizeKeepingPlace(int width, int height) {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_SetWindowSize(m_window, width, height);
    if (!m_shaped) return;
    // The size SDL actually applied, possibly clamped by the size limits, is the one its buffer
    // now fits.
    SDL_GetWindowSize(m_window, &m_shaperSize.cx, &m_shaperSize.cy);
    SetMask();
    SDL_SetWindowPosition(m_window, x, y);
}

void SdlSurface::ApplyShape() {
    if (!m_shaped) return;
    WinSize size;
    SDL_GetWindowSize(m_window, &size.cx, &size.cy);
    // At the same size SDL's buffer still fits, so only the mask is drawn again.
    if (size == m_shaperSize) {
        SetMask();
    } else {
        // SDL sizes its mask buffer when it resizes the window itself, not
        // when the desktop does, and would write past the buffer; setting
        // the size the window already has makes it size the buffer.
        ResizeKeepingPlace(size.cx, size.cy);
    }
}

void SdlSurface::SetMask() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    // A window with no area gets no new mask.
    if (width <= 0 || height <= 0) return;
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!mask) return;
    if (!m_region.isSet) {
        // Without a region the whole rectangle is inside, so the window still shows.
        SDL_FillRect(mask, nullptr, kOpaque);
    } else {
        SDL_FillRect(mask, nullptr, 0);
        // One [left, right) span per row; rows past the list or past the window stay transparent,
        // and each span is clamped to the row: at width 100, span (-5, 120) fills 0 to 100, and a
        // span whose right is below its left fills nothing.
        const auto spans = RoundRegionSpans(m_region, width, height);
        const int rows = std::min(height, static_cast<int>(spans.size()));
        for (int y = 0; y < rows; ++y) {
            const int left = std::clamp(spans[y].first, 0, width);
            const int right = std::clamp(spans[y].second, 0, width);
            std::fill(Row(mask, y) + left, Row(mask, y) + std::max(left, right), kOpaque);
        }
    }
    SDL_WindowShapeMode mode{};
    mode.mode = ShapeModeDefault;  // alpha 0 is outside, anything else inside
    SDL_SetWindowShape(m_window, mask, &mode);
    SDL_FreeSurface(mask);
}

void SdlSurface::SetIcon(const PixelView& pixels) {
    if (!IsUsable(pixels)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    for (int y = 0; y < pixels.height; ++y) {
        // Converted row by row because the source stride and the surface pitch can differ.
        std::transform(Row(pixels, y), Row(pixels, y) + pixels.width, Row(icon, y), Unpremultiply);
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
}

// SDL takes the title as UTF-8.
void SdlSurface::SetTitle(std::wstring_view title) { SDL_SetWindowTitle(m_window, WideToUtf8(title).c_str()); }

void SdlSurface::Present(const PixelView& pixels, const WinRect& dirty) {
    if (!IsUsable(pixels)) return;
    bool whole = false;
    // The texture is remade only when the image size changes; a new texture has no content, so the
    // whole image is uploaded.
    if (!m_texture || m_textureWidth != pixels.width || m_textureHeight != pixels.height) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels.width,
                                      pixels.height);
        m_textureWidth = m_texture ? pixels.width : 0;
        m_textureHeight = m_texture ? pixels.height : 0;
        // The sizes were reset to 0, so the next Present tries to create the texture again.
        if (!m_texture) return;
        // The image is the window's content as it is; nothing shows through.
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
        whole = true;
    }
    SDL_Rect area{0, 0, pixels.width, pixels.height};
    if (!whole) {
        // The dirty rect is clamped into the image with right ≥ left and bottom ≥ top: for a
        // 200×100 image, dirty (-10, 90, 50, 150) becomes x 0, y 90, w 50, h 10.
        const int left = std::clamp(dirty.left, 0, pixels.width);
        const int top = std::clamp(dirty.top, 0, pixels.height);
        const int right = std::clamp(dirty.right, left, pixels.width);
        const int bottom = std::clamp(dirty.bottom, top, pixels.height);
        area = {left, top, right - left, bottom - top};
    }
    if (area.w > 0 && area.h > 0) {
        // The source starts at the area's first pixel, and the stride lets SDL step to each
        // following row.
        SDL_UpdateTexture(m_texture, &area, Row(pixels, area.y) + area.x, pixels.stride);
    }
    // Draws even when nothing was uploaded, for example when the dirty rect was empty.
    Redraw();
}

void SdlSurface::Redraw() {
    if (!m_texture) return;
    int outWidth = 0;
    int outHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &outWidth, &outHeight) != 0) return;
    // Every frame is drawn whole: what a renderer holds after presenting is undefined.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Copies only what fits both the texture and the output, at the same place, so a smaller
    // window crops the image instead of scaling it.
    const SDL_Rect area{0, 0, std::min(m_textureWidth, outWidth), std::min(m_textureHeight, outHeight)};
    SDL_RenderCopy(m_renderer, m_texture, &area, &area);
    SDL_RenderPresent(m_renderer);
}

bool SdlSurface::NoteMoved(WinPoint topLeft) {
    // No change is reported for a move to where m_rect already is, such as the echo of Move.
    if (topLeft.x == m_rect.left && topLeft.y == m_rect.top) return false;
    m_rect = {topLeft.x, topLeft.y, topLeft.x + m_rect.Width(), topLeft.y + m_rect.Height()};
    return true;
}

bool SdlSurface::NoteResized(WinSize size) {
    if (size.cx == m_rect.Width() && size.cy == m_rect.Height()) return false;
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
    // A resize by the desktop leaves SDL's mask buffer at the old size; ApplyShape resizes through
    // SDL to match before masking.
    ApplyShape();
    return true;
}

}  // namespace platform::sdl
