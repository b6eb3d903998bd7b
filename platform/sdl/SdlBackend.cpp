#include "platform/sdl/SdlBackend.h"

#include "platform/sdl/X11StaleWindowErrors.h"

#include "platform/DebugOutput.h"
#include "platform/Text.h"

#include <algorithm>

namespace platform::sdl {
namespace {

std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

SDL_SystemCursor SystemCursorFor(CursorShape shape) {
    switch (shape) {
    case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(std::string& error) {
    if (m_open) return true;
    // A desktop program must not switch off the user's compositor, nor the
    // screen saver, nor take over the process's signal handling.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Windows close when the window manager says so, not when SDL thinks the
    // program is done.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Window framebuffers drawn straight to the window: a texture-backed one
    // would recreate shaped windows without their shape.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that activates a window is the window's, as on the system
    // the window manager is modelled on (SDL drops it on X11 otherwise).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Long compositions arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // No client-side decorations on Wayland: our windows are borderless and
    // draw their own caption, and SDL 2.26's decoration path crashes while
    // pumping events once a second prompt opens in the same process on a
    // compositor that leaves decorations to its clients.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = OneLine(std::string("cannot open the desktop display: ") + SDL_GetError());
        return false;
    }
    // Without a desktop SDL falls back to drivers that show nothing to
    // anyone (offscreen, dummy, a bare console); a window there would wait
    // for a user who cannot see it. Only a driver the user chose by name is
    // taken besides the desktop ones.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if (name != "x11" && name != "wayland" && !(chosen && *chosen)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no desktop display (neither DISPLAY nor WAYLAND_DISPLAY names a usable one)";
        return false;
    }
    if (name == "x11") IgnoreErrorsForGoneWindows();
    const Uint32 wakeEvent = SDL_RegisterEvents(2);
    if (wakeEvent == static_cast<Uint32>(-1)) {
        error = OneLine(std::string("cannot register the wake event: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Dropped files are not taken; ignoring them also keeps SDL from
    // announcing drop support.
    for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) SDL_EventState(type, SDL_IGNORE);
    // The input method works only while a window asks for text.
    SDL_StopTextInput();
    m_shapedWindows = true;
    m_positionsKnown = name != "wayland";
    std::lock_guard lock(m_wakeLock);
    m_wakeEvent = wakeEvent;
    m_wakePending = false;
    m_open = true;
    return true;
}

void SdlBackend::Close() {
    if (!m_open) return;
    {
        std::lock_guard lock(m_wakeLock);
        m_open = false;
    }
    m_byId.clear();
    m_owners.clear();
    m_surfaces.clear();
    m_deferred.clear();
    for (SDL_Cursor*& cursor : m_cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    m_focus = nullptr;
    m_textInput = nullptr;
    m_moveSize = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

WinSize SdlBackend::ScreenSize() const {
    SDL_Rect bounds{};
    if (!m_open || SDL_GetDisplayBounds(0, &bounds) != 0) return {};
    return {bounds.w, bounds.h};
}

WinRect SdlBackend::WorkArea() const {
    SDL_Rect bounds{};
    if (!m_open || SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

SdlSurface* SdlBackend::Find(WindowHandle surface) const {
    const auto it = m_surfaces.find(surface);
    return it == m_surfaces.end() ? nullptr : it->second.get();
}

SdlSurface* SdlBackend::FindById(uint32_t windowId) const {
    const auto it = m_byId.find(windowId);
    return it == m_byId.end() ? nullptr : Find(it->second);
}

bool SdlBackend::CreateSurface(WindowHandle surface, const windowing::SurfaceParams& params) {
    if (!m_open || !surface || Find(surface)) return false;
    std::string error;
    auto created = SdlSurface::Create(surface, params, m_shapedWindows, error);
    if (!created) {
        OutputDebugString(L"SDL display: cannot create a window: " + Utf8ToWide(error));
        return false;
    }
    SDL_SetWindowHitTest(created->Window(), &SdlBackend::HitTestCallback, this);
    m_byId[created->Id()] = surface;
    m_surfaces[surface] = std::move(created);
    if (params.owner && params.owner != surface) m_owners[surface] = params.owner;
    ApplyOwner(surface);
    return true;
}

void SdlBackend::ApplyOwner(WindowHandle surface) {
    // Owned windows stay above their owner, as on the system the window
    // manager is modelled on; on Wayland the owner is the window's parent,
    // by which the compositor places it (we cannot). Wayland takes a parent
    // only for a shown window, and SDL makes the window anew at every
    // show, so this is done again whenever the window is shown.
    const auto owner = m_owners.find(surface);
    SdlSurface* s = Find(surface);
    SdlSurface* o = owner == m_owners.end() ? nullptr : Find(owner->second);
    if (s && o) SDL_SetWindowModalFor(s->Window(), o->Window());
}

void SdlBackend::DestroySurface(WindowHandle surface) {
    const auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return;
    std::unique_ptr<SdlSurface> gone = std::move(it->second);
    m_surfaces.erase(it);
    m_byId.erase(gone->Id());
    m_owners.erase(surface);
    SDL_SetWindowHitTest(gone->Window(), nullptr, nullptr);
    if (m_focus == surface) m_focus = nullptr;
    if (m_moveSize == surface) m_moveSize = nullptr;
    if (m_textInput == surface) {
        m_textInput = nullptr;
        SDL_StopTextInput();
    }
    // SDL is still inside its handling of this window's event.
    if (m_inHitTest) {
        gone->Show(false, false);
        m_deferred.push_back(std::move(gone));
    }
}

void SdlBackend::ShowSurface(WindowHandle surface, bool show, bool activate) {
    SdlSurface* s = Find(surface);
    if (!s) return;
    s->Show(show, activate);
    if (show) ApplyOwner(surface);
}

void SdlBackend::MinimizeSurface(WindowHandle surface, bool minimize) {
    SdlSurface* s = Find(surface);
    if (!s) return;
    if (minimize) {
        SDL_MinimizeWindow(s->Window());
    } else {
        SDL_RestoreWindow(s->Window());
    }
}

void SdlBackend::MoveSurface(WindowHandle surface, const WinRect& screenRect) {
    if (SdlSurface* s = Find(surface)) s->Move(screenRect);
}

void SdlBackend::RaiseSurface(WindowHandle surface, bool activate) {
    // SDL raises only together with activating; without activation the
    // desktop's own stacking (owners, always-on-top) has to do.
    SdlSurface* s = Find(surface);
    if (!s || !activate) return;
    SDL_RaiseWindow(s->Window());
    // Without a window manager nothing else hands the keyboard to a window
    // the program activates (a main window after its prompt closed); SDL
    // only does it for a mapped window.
    SDL_SetWindowInputFocus(s->Window());
}

void SdlBackend::SetSurfaceTitle(WindowHandle surface, std::wstring_view title) {
    if (SdlSurface* s = Find(surface)) s->SetTitle(title);
}

void SdlBackend::SetSurfaceShape(WindowHandle surface, const WindowRegion& region) {
    if (SdlSurface* s = Find(surface)) s->SetShape(region);
}

void SdlBackend::SetSurfaceIcon(WindowHandle surface, const PixelView& pixels) {
    if (SdlSurface* s = Find(surface)) s->SetIcon(pixels);
}

void SdlBackend::SetSurfaceModalFor(WindowHandle surface, WindowHandle owner) {
    if (!Find(surface) || !Find(owner) || surface == owner) return;
    m_owners[surface] = owner;
    ApplyOwner(surface);
}

void SdlBackend::PresentSurface(WindowHandle surface, const PixelView& pixels, const WinRect& dirty) {
    if (SdlSurface* s = Find(surface)) s->Present(pixels, dirty);
}

void SdlBackend::SetCursor(CursorShape shape) {
    if (!m_open) return;
    const auto index = static_cast<size_t>(shape);
    if (index >= m_cursors.size()) return;
    if (!m_cursors[index]) m_cursors[index] = SDL_CreateSystemCursor(SystemCursorFor(shape));
    if (m_cursors[index]) SDL_SetCursor(m_cursors[index]);
}

WinPoint SdlBackend::CursorPosition() const {
    if (!m_open) return {};
    WinPoint point;
    // Over one of our windows the pointer's last motion is exact; SDL's
    // global position on X11 is a cache that some pointer devices never
    // refresh.
    SDL_Window* focus = SDL_GetMouseFocus();
    if (focus && FindById(SDL_GetWindowID(focus))) {
        WinPoint origin;
        SDL_GetWindowPosition(focus, &origin.x, &origin.y);
        SDL_GetMouseState(&point.x, &point.y);
        return {origin.x + point.x, origin.y + point.y};
    }
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
}

void SdlBackend::StartTextInput(WindowHandle surface, const WinRect& caretInSurface) {
    if (!Find(surface)) return;
    m_textInput = surface;
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    // Places the input method's candidate list next to the caret.
    SDL_Rect caret{caretInSurface.left, caretInSurface.top, std::max(1, caretInSurface.Width()),
                   std::max(1, caretInSurface.Height())};
    SDL_SetTextInputRect(&caret);
}

void SdlBackend::StopTextInput(WindowHandle surface) {
    if (!surface || surface != m_textInput) return;
    m_textInput = nullptr;
    SDL_StopTextInput();
}

bool SdlBackend::SetClipboard(std::wstring_view text) {
    return m_open && SDL_SetClipboardText(WideToUtf8(text).c_str()) == 0;
}

std::wstring SdlBackend::GetClipboard() {
    if (!m_open) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::wstring wide = Utf8ToWide(text);
    SDL_free(text);
    return wide;
}

}  // namespace platform::sdl

namespace platform::windowing {

std::unique_ptr<DisplayBackend> CreateSdlBackend() { return std::make_unique<sdl::SdlBackend>(); }

}  // namespace platform::windowing
