// SdlBackend's event side: waiting, waking, and turning SDL events into
// calls on the window manager's InputSink.
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlKeyMap.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::sdl {
namespace {

SDL_HitTestResult SdlHitTestFor(int code) {
    switch (code) {
    case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
    case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP: return SDL_HITTEST_RESIZE_TOP;
    case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
    case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default: return SDL_HITTEST_NORMAL;
    }
}

// The sink numbers buttons 1 left, 2 right, 3 middle; 0 for the others.
int SinkButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// SDL counts every press of a quick series; the window manager wants the
// pairs a double click makes (a third press starts a new pair).
int SinkClicks(Uint8 clicks) { return clicks != 0 && clicks % 2 == 0 ? 2 : 1; }

struct SdlFree {
    void operator()(char* text) const { SDL_free(text); }
};

}  // namespace

void SdlBackend::WaitEvents(int timeoutMs, windowing::InputSink& sink) {
    if (!m_open) return;
    struct SinkScope {
        SdlBackend& backend;
        SinkScope(SdlBackend& b, windowing::InputSink& sink) : backend(b) { backend.m_sink = &sink; }
        ~SinkScope() {
            backend.m_sink = nullptr;
            backend.DestroyDeferred();
        }
    } scope(*this, sink);

    SDL_Event event;
    int got = 0;
    if (timeoutMs < 0) {
        got = SDL_WaitEvent(&event);
    } else if (timeoutMs == 0) {
        got = SDL_PollEvent(&event);
    } else {
        got = SDL_WaitEventTimeout(&event, timeoutMs);
    }
    if (!got) return;
    Dispatch(event, sink);
    // What is pending now is delivered; what arrives meanwhile waits for the
    // next call, so a busy pointer cannot keep this call from returning.
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Dispatch(event, sink);
}

void SdlBackend::Wake() {
    std::lock_guard lock(m_wakeLock);
    // One wake event in the queue is enough to end the wait.
    if (!m_open || m_wakePending) return;
    SDL_Event event{};
    event.type = m_wakeEvent;
    m_wakePending = SDL_PushEvent(&event) == 1;
}

void SdlBackend::DestroyDeferred() { m_deferred.clear(); }

WindowHandle SdlBackend::KeyboardTarget(uint32_t windowId) const {
    if (SdlSurface* s = FindById(windowId)) return s->Handle();
    if (Find(m_textInput)) return m_textInput;
    return Find(m_focus) ? m_focus : nullptr;
}

SDL_HitTestResult SDLCALL SdlBackend::HitTestCallback(SDL_Window* window, const SDL_Point* point, void* data) {
    // Called from SDL's C code: nothing may be thrown through it.
    try {
        if (!data || !point) return SDL_HITTEST_NORMAL;
        return static_cast<SdlBackend*>(data)->HitTest(window, *point);
    } catch (...) {
        return SDL_HITTEST_NORMAL;
    }
}

SDL_HitTestResult SdlBackend::HitTest(SDL_Window* window, const SDL_Point& point) {
    if (!m_sink) return SDL_HITTEST_NORMAL;
    SdlSurface* s = FindById(SDL_GetWindowID(window));
    if (!s) return SDL_HITTEST_NORMAL;
    const WindowHandle handle = s->Handle();
    struct HitTestScope {
        bool& flag;
        explicit HitTestScope(bool& f) : flag(f) { flag = true; }
        ~HitTestScope() { flag = false; }
    } scope(m_inHitTest);
    // An area answered as draggable never delivers its clicks, so only the
    // window's own answer may make one: buttons in a caption stay client.
    const int code = m_sink->HitTest(handle, {point.x, point.y});
    const SDL_HitTestResult result = SdlHitTestFor(code);
    if (result == SDL_HITTEST_NORMAL) return result;
    if (result != SDL_HITTEST_DRAGGABLE) ApplySizeLimits(handle, code);
    if (!Find(handle)) return SDL_HITTEST_NORMAL;  // the window went away while answering
    // The desktop takes the pointer from here. The marker tells the window
    // manager in event order, after what happened before the press.
    SDL_Event marker{};
    marker.type = m_wakeEvent + 1;
    marker.user.data1 = handle;
    SDL_PushEvent(&marker);
    return result;
}

void SdlBackend::ApplySizeLimits(WindowHandle handle, int hitCode) {
    SdlSurface* s = Find(handle);
    if (!s || !m_sink) return;
    // The desktop resizes the window itself, so the limits the window
    // accepts are handed to it as size hints before the resize starts.
    constexpr int kUnlimited = 32767;
    const WinRect& rect = s->Rect();
    const WinRect smallest = m_sink->AdjustSizing(handle, hitCode, {rect.left, rect.top, rect.left + 1, rect.top + 1});
    const WinRect largest =
        m_sink->AdjustSizing(handle, hitCode, {rect.left, rect.top, rect.left + kUnlimited, rect.top + kUnlimited});
    if (!(s = Find(handle))) return;
    WinSize maximum;
    if (largest.Width() < kUnlimited || largest.Height() < kUnlimited) {
        maximum = {std::clamp(largest.Width(), 1, kUnlimited), std::clamp(largest.Height(), 1, kUnlimited)};
    }
    s->SetSizeLimits({std::max(1, smallest.Width()), std::max(1, smallest.Height())}, maximum);
}

void SdlBackend::EndMoveSizeLoop(windowing::InputSink& sink) {
    const WindowHandle handle = m_moveSize;
    m_moveSize = nullptr;
    if (handle && Find(handle)) sink.MoveSizeLoop(handle, false);
}

void SdlBackend::Dispatch(const SDL_Event& event, windowing::InputSink& sink) {
    // Pointer input reaching a surface again means the desktop has let go
    // of a move or resize.
    if (m_moveSize && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL ||
                       (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_ENTER))) {
        EndMoveSizeLoop(sink);
    }
    switch (event.type) {
    case SDL_WINDOWEVENT: DispatchWindowEvent(event.window, sink); return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: DispatchMouse(event, sink); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT: DispatchKeyboard(event, sink); return;
    case SDL_DROPFILE:
    case SDL_DROPTEXT: SDL_free(event.drop.file); return;
    default: break;
    }
    if (event.type == m_wakeEvent) {
        std::lock_guard lock(m_wakeLock);
        m_wakePending = false;
    } else if (event.type == m_wakeEvent + 1) {
        EndMoveSizeLoop(sink);
        const auto handle = static_cast<WindowHandle>(event.user.data1);
        if (Find(handle)) {
            m_moveSize = handle;
            sink.MoveSizeLoop(handle, true);
        }
    }
}

void SdlBackend::DispatchWindowEvent(const SDL_WindowEvent& event, windowing::InputSink& sink) {
    SdlSurface* s = FindById(event.windowID);
    if (!s) return;
    const WindowHandle handle = s->Handle();
    // A sink call may destroy the surface: `s` is not used after one.
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: sink.CloseRequested(handle); break;
    case SDL_WINDOWEVENT_MOVED:
        if (s->NoteMoved({event.data1, event.data2})) sink.Moved(handle, {event.data1, event.data2});
        break;
    case SDL_WINDOWEVENT_RESIZED:
        if (s->NoteResized({event.data1, event.data2})) sink.Resized(handle, {event.data1, event.data2});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const bool changed = s->NoteResized({event.data1, event.data2});
        s->Redraw();
        if (changed) sink.Resized(handle, {event.data1, event.data2});
        if (Find(handle)) sink.Exposed(handle);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        s->Redraw();
        sink.Exposed(handle);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!s->minimized) {
            s->minimized = true;
            sink.Minimized(handle, true);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (s->minimized) {
            s->minimized = false;
            sink.Minimized(handle, false);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_focus = handle;
        sink.FocusChanged(handle, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_focus == handle) m_focus = nullptr;
        sink.FocusChanged(handle, false);
        break;
    case SDL_WINDOWEVENT_LEAVE: sink.MouseLeft(handle); break;
    case SDL_WINDOWEVENT_TAKE_FOCUS:
        // The window manager offers the focus and leaves taking it to us.
        if (!(s->ExStyle() & WS_EX_NOACTIVATE)) SDL_SetWindowInputFocus(s->Window());
        break;
    default: break;
    }
}

void SdlBackend::DispatchMouse(const SDL_Event& event, windowing::InputSink& sink) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (SdlSurface* s = FindById(event.motion.windowID)) {
            sink.MouseMove(s->Handle(), {event.motion.x, event.motion.y});
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        SdlSurface* s = FindById(event.button.windowID);
        const int button = SinkButton(event.button.button);
        if (!s || button == 0) return;
        sink.MouseButton(s->Handle(), {event.button.x, event.button.y}, button, event.type == SDL_MOUSEBUTTONDOWN,
                         SinkClicks(event.button.clicks));
        return;
    }
    case SDL_MOUSEWHEEL: {
        SdlSurface* s = FindById(event.wheel.windowID);
        if (!s) return;
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        int delta = static_cast<int>(std::lround(event.wheel.preciseY * sign * 120.0f));
        if (delta == 0) delta = static_cast<int>(event.wheel.y * sign) * 120;
        if (delta != 0) sink.MouseWheel(s->Handle(), {event.wheel.mouseX, event.wheel.mouseY}, delta);
        return;
    }
    default: return;
    }
}

void SdlBackend::DispatchKeyboard(const SDL_Event& event, windowing::InputSink& sink) {
    // The window manager sends keys and text to its own focus window; the
    // surface named here only informs it and may be null.
    if (event.type == SDL_TEXTEDITING_EXT) {
        // The text is ours to free, whatever happens to the event.
        const std::unique_ptr<char, SdlFree> text(event.editExt.text);
        sink.Composition(KeyboardTarget(event.editExt.windowID), Utf8ToWide(text ? text.get() : ""),
                         event.editExt.start);
        return;
    }
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int virtualKey = VirtualKeyFromSdl(event.key.keysym.sym);
        if (virtualKey != 0) {
            sink.Key(KeyboardTarget(event.key.windowID), virtualKey, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        }
        return;
    }
    case SDL_TEXTINPUT: {
        // Control characters are made from the key events by the window manager.
        std::wstring text = Utf8ToWide(event.text.text);
        std::erase_if(text, [](wchar_t c) { return c < 0x20 || c == 0x7F; });
        if (!text.empty()) sink.Text(KeyboardTarget(event.text.windowID), text);
        return;
    }
    case SDL_TEXTEDITING:
        sink.Composition(KeyboardTarget(event.edit.windowID), Utf8ToWide(event.edit.text), event.edit.start);
        return;
    default: return;
    }
}

}  // namespace platform::sdl
