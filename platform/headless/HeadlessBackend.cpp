/*
 * Simulates a display in memory for tests. Events injected from any thread queue up, and the
 * display thread's WaitEvents hands them to an InputSink much as window messages would arrive.
 * Each surface is a record of its rectangle, styles, visibility, shape and presented pixels,
 * stacked by m_order; Capture composes them into one screen image. m_lock guards the surfaces, the
 * queue, the pointer and the active window, while delivery updates the grab, buttons, click
 * history and move-size loop outside the lock. Open and Close let one backend at a time claim a
 * process-wide slot.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/headless/ScreenCompositor.h"

#include <algorithm>
#include <cstdlib>

namespace platform::headless {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A second press of the same button within 500 ms, and within 4 pixels on each axis, counts as a
// double click.
constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr int kDoubleClickDistance = 4;
constexpr uint32_t kScreenBackground = 0xFF000000u;
// What a surface shows before its window presented anything.
constexpr uint32_t kUnpaintedSurface = 0xFFF0F0F0u;

// Every code from HTLEFT through HTBOTTOMRIGHT is treated as a resize edge; HTCAPTION moves the
// window.
bool IsSizeMoveCode(int hit) { return hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT); }

// Moves only the edges the hit code names; for example, HTTOPLEFT with dx 5 and dy -3 turns
// {10,10,110,60} into {15,7,110,60}.
WinRect Resize(const WinRect& start, int hit, int dx, int dy) {
    WinRect r = start;
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
    return r;
}

}  // namespace

std::mutex& HeadlessBackend::OpenLock() {
    static std::mutex lock;
    return lock;
}

// This is the process-wide open backend, read and written only under OpenLock in this file.
HeadlessBackend*& HeadlessBackend::OpenInstance() {
    static HeadlessBackend* instance = nullptr;
    return instance;
}

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() { Close(); }

// Fails only when a different backend holds the slot; opening the same backend twice succeeds.
bool HeadlessBackend::Open(std::string& error) {
    std::lock_guard lock(OpenLock());
    if (OpenInstance() && OpenInstance() != this) {
        error = "another headless display is open";
        return false;
    }
    OpenInstance() = this;
    return true;
}

// Releases the slot only if this backend holds it, so the destructor's call has no effect on a
// backend that was never opened.
void HeadlessBackend::Close() {
    std::lock_guard lock(OpenLock());
    if (OpenInstance() == this) OpenInstance() = nullptr;
}

// ---- injection and waiting -------------------------------------------------

void HeadlessBackend::Inject(InjectedEvent event) {
    {
        std::lock_guard lock(m_lock);
        // Key state is recorded at injection, so IsKeyInjectedDown sees a key as down before the
        // display thread delivers it.
        if (event.kind == InjectedEvent::Kind::Key) {
            if (event.down) m_injectedKeys.insert(event.virtualKey);
            else m_injectedKeys.erase(event.virtualKey);
        }
        m_pending.push_back(std::move(event));
    }
    // Notifying after unlocking means a woken waiter does not then block on the lock.
    m_wakeup.notify_all();
}

bool HeadlessBackend::IsKeyInjectedDown(int virtualKey) {
    std::lock_guard lock(m_lock);
    return m_injectedKeys.count(virtualKey) != 0;
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard lock(m_lock);
        // Wake sets a flag rather than a one-shot signal, so a Wake that comes before WaitEvents
        // starts waiting is not lost.
        m_woken = true;
    }
    m_wakeup.notify_all();
}

void HeadlessBackend::WaitEvents(int timeoutMs, windowing::InputSink& sink) {
    std::deque<InjectedEvent> events;
    {
        std::unique_lock lock(m_lock);
        auto ready = [this] { return !m_pending.empty() || m_woken; };
        // A negative timeout waits without limit, zero only polls, and a positive one waits up to
        // that many milliseconds; the predicate filters spurious wakeups.
        if (timeoutMs < 0) m_wakeup.wait(lock, ready);
        else if (timeoutMs > 0) m_wakeup.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        // The queue is taken whole, so delivery runs without the lock and events injected
        // meanwhile wait for the next call.
        m_woken = false;
        events.swap(m_pending);
    }
    for (const InjectedEvent& event : events) Deliver(event, sink);
}

// ---- delivery (display thread, without the lock) ----------------------------

void HeadlessBackend::Deliver(const InjectedEvent& event, windowing::InputSink& sink) {
    // Key, text and composition events go to the window that is active when this event's delivery
    // begins, even when that is null.
    WindowHandle active;
    {
        std::lock_guard lock(m_lock);
        active = m_active;
    }
    switch (event.kind) {
    case InjectedEvent::Kind::Move: DeliverMove(WinPoint{event.x, event.y}, sink); break;
    case InjectedEvent::Kind::Button: DeliverButton(event.button, event.down, sink); break;
    case InjectedEvent::Kind::Wheel: {
        WindowHandle surface;
        std::optional<WinRect> rect;
        WinPoint at;
        {
            std::lock_guard lock(m_lock);
            at = m_pointer;
            surface = SurfaceAtLocked(at);
            rect = RectLocked(surface);
        }
        // The wheel goes to the surface under the pointer, not to the grab, in coordinates
        // relative to that surface.
        if (surface && rect) sink.MouseWheel(surface, WinPoint{at.x - rect->left, at.y - rect->top}, event.delta);
        break;
    }
    case InjectedEvent::Kind::Key: {
        bool repeat;
        {
            std::lock_guard lock(m_lock);
            // A down for a key already down is reported as a repeat; two injected downs of one key
            // give repeat false, then true.
            repeat = event.down && m_keysDown.count(event.virtualKey) != 0;
            if (event.down) m_keysDown.insert(event.virtualKey);
            else m_keysDown.erase(event.virtualKey);
        }
        sink.Key(active, event.virtualKey, event.down, repeat);
        break;
    }
    case InjectedEvent::Kind::Text: sink.Text(active, event.text); break;
    case InjectedEvent::Kind::Composition: sink.Composition(active, event.text, event.caret); break;
    case InjectedEvent::Kind::Close: {
        bool known;
        {
            std::lock_guard lock(m_lock);
            // Close requests for unknown or destroyed surfaces are dropped.
            known = m_surfaces.count(event.window) != 0;
        }
        if (known) sink.CloseRequested(event.window);
        break;
    }
    }
}

void HeadlessBackend::DeliverMove(WinPoint to, windowing::InputSink& sink) {
    // During a move-size loop, pointer moves drive the loop instead of producing mouse messages.
    if (m_loop) {
        {
            std::lock_guard lock(m_lock);
            m_pointer = to;
        }
        FollowLoop(to, sink);
        return;
    }
    WindowHandle under, target, left = nullptr;
    std::optional<WinRect> rect;
    {
        std::lock_guard lock(m_lock);
        m_pointer = to;
        under = SurfaceAtLocked(to);
        // While a button is held the pressed surface keeps the pointer.
        target = m_grab && m_surfaces.count(m_grab) ? m_grab : under;
        // MouseLeft goes to the previous surface when the pointer leaves it, unless that surface
        // has been destroyed.
        if (m_pointerSurface != under) {
            left = m_pointerSurface && m_surfaces.count(m_pointerSurface) ? m_pointerSurface : nullptr;
            m_pointerSurface = under;
        }
        rect = RectLocked(target);
    }
    if (left) sink.MouseLeft(left);
    // The pointer at (120, 80) over a surface at (100, 50) gives client coordinates (20, 30).
    if (target && rect) sink.MouseMove(target, WinPoint{to.x - rect->left, to.y - rect->top});
}

void HeadlessBackend::DeliverButton(int button, bool down, windowing::InputSink& sink) {
    if (m_loop) {
        // While a loop runs, only a left-button release matters: it ends the loop and clears bit
        // 1, and every other button event is ignored.
        if (button == 1 && !down) {
            const WindowHandle surface = m_loop->surface;
            m_loop.reset();
            m_buttonsDown &= ~1;
            sink.MoveSizeLoop(surface, false);
        }
        return;
    }
    WindowHandle target;
    std::optional<WinRect> rect;
    WinPoint at;
    {
        std::lock_guard lock(m_lock);
        at = m_pointer;
        // A release goes to the surface that took the press, if it still exists, so a drag
        // released elsewhere still reaches it.
        target = (!down && m_grab && m_surfaces.count(m_grab)) ? m_grab : SurfaceAtLocked(at);
        rect = RectLocked(target);
    }
    // Buttons count from 1, and each maps to one bit; for example, button 3 is bit value 4.
    const int bit = 1 << (button - 1);
    if (down) m_buttonsDown |= bit;
    else m_buttonsDown &= ~bit;
    // With no target under the pointer, the grab survives while any button is still held.
    if (!target || !rect) {
        if (!m_buttonsDown) m_grab = nullptr;
        return;
    }
    const WinPoint client{at.x - rect->left, at.y - rect->top};
    int clicks = 1;
    if (down) {
        const auto now = SteadyClock::now();
        // Requiring clicks == 1 on the previous press makes quick presses alternate 1, 2, 1 rather
        // than counting up.
        const bool again = m_lastPress.button == button && m_lastPress.clicks == 1 &&
                           now - m_lastPress.time <= kDoubleClickTime &&
                           std::abs(at.x - m_lastPress.at.x) <= kDoubleClickDistance &&
                           std::abs(at.y - m_lastPress.at.y) <= kDoubleClickDistance;
        clicks = again ? 2 : 1;
        m_lastPress = LastPress{button, at, now, clicks};
        m_grab = target;
    }
    // Only a left press is hit-tested; every other event uses HTCLIENT.
    const int hit = (down && button == 1) ? sink.HitTest(target, client) : HTCLIENT;
    sink.MouseButton(target, client, button, down, clicks);
    if (!down && !m_buttonsDown) m_grab = nullptr;
    // A left press on the caption or a border starts a loop after the button message; the grab is
    // dropped because the loop now follows the pointer.
    if (down && button == 1 && IsSizeMoveCode(hit)) {
        m_loop = SizeMoveLoop{target, hit, at, *rect};
        m_grab = nullptr;
        sink.MoveSizeLoop(target, true);
    }
}

void HeadlessBackend::FollowLoop(WinPoint to, windowing::InputSink& sink) {
    // Works on a copy, since m_loop can be reset, for example by DestroySurface.
    const SizeMoveLoop loop = *m_loop;
    // Offsets are measured from the press, so each move recomputes from the start rectangle: a
    // press at (200,100) with the pointer now at (230,90) shifts a caption drag by (30,-10).
    const int dx = to.x - loop.start.x;
    const int dy = to.y - loop.start.y;
    WinRect next;
    // A caption drag translates the rectangle; a border drag moves the named edges, then lets the
    // sink adjust the proposed rectangle.
    if (loop.hitCode == HTCAPTION)
        next = WinRect{loop.startRect.left + dx, loop.startRect.top + dy, loop.startRect.right + dx,
                       loop.startRect.bottom + dy};
    else next = sink.AdjustSizing(loop.surface, loop.hitCode, Resize(loop.startRect, loop.hitCode, dx, dy));
    std::optional<WinRect> current;
    {
        std::lock_guard lock(m_lock);
        current = RectLocked(loop.surface);
        // A surface destroyed during the loop ends the loop without any messages.
        if (!current) {
            m_loop.reset();
            return;
        }
        m_surfaces[loop.surface].rect = next;
    }
    // Moved and Resized are sent, after the lock is released, only for what actually changed.
    if (next.left != current->left || next.top != current->top) sink.Moved(loop.surface, WinPoint{next.left, next.top});
    if (next.Width() != current->Width() || next.Height() != current->Height())
        sink.Resized(loop.surface, WinSize{next.Width(), next.Height()});
}

// ---- lookups (with the lock) -----------------------------------------------

std::optional<WinRect> HeadlessBackend::RectLocked(WindowHandle surface) const {
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return std::nullopt;
    return it->second.rect;
}

bool HeadlessBackend::ContainsLocked(const Surface& s, WinPoint screen) const {
    // Hidden, minimized and WS_EX_TRANSPARENT surfaces never take the pointer.
    if (!s.visible || s.minimized || (s.exStyle & WS_EX_TRANSPARENT) || !s.rect.Contains(screen)) return false;
    const int x = screen.x - s.rect.left;
    const int y = screen.y - s.rect.top;
    if (s.isLayered) {
        // Fully transparent pixels of a layered window let the pointer through.
        if (x >= s.layered.width || y >= s.layered.height) return false;
        // The pixel's top byte is its alpha, and only zero lets the pointer through.
        return (s.layered.pixels[static_cast<size_t>(y) * s.layered.width + x] >> 24) != 0;
    }
    if (s.region.isSet) {
        // A shaped surface tests its row span from the same round-rectangle rule that Capture
        // draws with.
        const auto spans = RoundRegionSpans(s.region, s.rect.Width(), s.rect.Height());
        const auto& span = spans[static_cast<size_t>(y)];
        return x >= span.first && x < span.second;
    }
    return true;
}

WindowHandle HeadlessBackend::SurfaceAtLocked(WinPoint screen) const {
    // The first surface containing the point, going from the top of the stacking order down, wins.
    for (WindowHandle handle : m_order.TopFirst()) {
        auto it = m_surfaces.find(handle);
        if (it != m_surfaces.end() && ContainsLocked(it->second, screen)) return handle;
    }
    return nullptr;
}

// ---- surfaces ---------------------------------------------------------------

WinSize HeadlessBackend::ScreenSize() const {
    std::lock_guard lock(m_lock);
    return m_screen;
}

WinRect HeadlessBackend::WorkArea() const {
    std::lock_guard lock(m_lock);
    // The work area is the whole screen, since nothing reserves part of it.
    return WinRect{0, 0, m_screen.cx, m_screen.cy};
}

void HeadlessBackend::SetScreen(int width, int height) {
    std::lock_guard lock(m_lock);
    m_screen = WinSize{width, height};
}

// Creating a handle that already exists overwrites its record; this call always returns true.
bool HeadlessBackend::CreateSurface(WindowHandle surface, const windowing::SurfaceParams& params) {
    std::lock_guard lock(m_lock);
    Surface s;
    s.rect = params.rect;
    s.style = params.style;
    s.exStyle = params.exStyle;
    s.owner = params.owner;
    s.title = params.title;
    m_surfaces[surface] = std::move(s);
    m_order.Add(surface, params.owner, (params.exStyle & WS_EX_TOPMOST) != 0);
    return true;
}

// Clears every reference the delivery state holds to the surface, so later events cannot target
// the removed handle.
void HeadlessBackend::DestroySurface(WindowHandle surface) {
    std::lock_guard lock(m_lock);
    m_surfaces.erase(surface);
    m_order.Remove(surface);
    if (m_active == surface) m_active = nullptr;
    if (m_grab == surface) m_grab = nullptr;
    if (m_pointerSurface == surface) m_pointerSurface = nullptr;
    if (m_loop && m_loop->surface == surface) m_loop.reset();
}

void HeadlessBackend::ShowSurface(WindowHandle surface, bool show, bool activate) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return;
    it->second.visible = show;
    // Showing with activation raises and activates the surface; showing without activation leaves
    // order and focus alone; hiding the active surface leaves no window active.
    if (show && activate) {
        m_order.Raise(surface);
        m_active = surface;
    }
    if (!show && m_active == surface) m_active = nullptr;
}

void HeadlessBackend::MinimizeSurface(WindowHandle surface, bool minimize) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it != m_surfaces.end()) it->second.minimized = minimize;
}

void HeadlessBackend::MoveSurface(WindowHandle surface, const WinRect& screenRect) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it != m_surfaces.end()) it->second.rect = screenRect;
}

void HeadlessBackend::RaiseSurface(WindowHandle surface, bool activate) {
    std::lock_guard lock(m_lock);
    if (!m_surfaces.count(surface)) return;
    m_order.Raise(surface);
    if (activate) m_active = surface;
}

void HeadlessBackend::PlaceSurfaceBelow(WindowHandle surface, WindowHandle reference) {
    std::lock_guard lock(m_lock);
    m_order.PlaceBelow(surface, reference);
}

void HeadlessBackend::SetSurfaceTitle(WindowHandle surface, std::wstring_view title) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it != m_surfaces.end()) it->second.title = std::wstring(title);
}

void HeadlessBackend::SetSurfaceShape(WindowHandle surface, const WindowRegion& region) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it != m_surfaces.end()) it->second.region = region;
}

// Icons have no effect on the simulated display.
void HeadlessBackend::SetSurfaceIcon(WindowHandle, const PixelView&) {}

void HeadlessBackend::SetSurfaceModalFor(WindowHandle surface, WindowHandle owner) {
    // Stacking already keeps an owned window above its owner.
    (void)surface;
    (void)owner;
}

void HeadlessBackend::PresentSurface(WindowHandle surface, const PixelView& pixels, const WinRect& dirty) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return;
    Surface& s = it->second;
    windowing::PixelBuffer& frame = s.frame;
    // The whole picture is copied on the first present or after a size change; otherwise only the
    // dirty rectangle, clipped to the picture, is copied.
    if (frame.width != pixels.width || frame.height != pixels.height || !s.presented) {
        frame.Assign(pixels);
    } else {
        const WinRect r{std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, pixels.width),
                        std::min(dirty.bottom, pixels.height)};
        // The stride is in bytes, so rows are found through a byte pointer before being read as
        // 32-bit pixels.
        const auto* base = reinterpret_cast<const uint8_t*>(pixels.pixels);
        for (int y = r.top; y < r.bottom && r.left < r.right; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * pixels.stride);
            std::copy(row + r.left, row + r.right, &frame.pixels[static_cast<size_t>(y) * frame.width + r.left]);
        }
    }
    // Once the surface has presented, Capture draws its frame instead of the unpainted colour.
    s.presented = true;
}

// A layered present keeps its own pixels for drawing and hit testing, and moves the surface to at,
// sized to the picture.
bool HeadlessBackend::PresentLayered(WindowHandle surface, WinPoint at, const PixelView& pixels, uint8_t alpha) {
    std::lock_guard lock(m_lock);
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return false;
    Surface& s = it->second;
    s.layered.Assign(pixels);
    s.layeredAlpha = alpha;
    s.isLayered = true;
    s.rect = WinRect{at.x, at.y, at.x + pixels.width, at.y + pixels.height};
    return true;
}

// ---- cursor, text input, clipboard ------------------------------------------

void HeadlessBackend::SetCursor(CursorShape shape) {
    std::lock_guard lock(m_lock);
    m_cursor = shape;
}

WinPoint HeadlessBackend::CursorPosition() const {
    std::lock_guard lock(m_lock);
    return m_pointer;
}

void HeadlessBackend::StartTextInput(WindowHandle, const WinRect&) {}
void HeadlessBackend::StopTextInput(WindowHandle) {}

bool HeadlessBackend::SetClipboard(std::wstring_view text) {
    std::lock_guard lock(m_lock);
    m_clipboard = std::wstring(text);
    return true;
}

std::wstring HeadlessBackend::GetClipboard() {
    std::lock_guard lock(m_lock);
    return m_clipboard;
}

// ---- pictures ---------------------------------------------------------------

Image HeadlessBackend::Capture() {
    std::lock_guard lock(m_lock);
    Image screen;
    screen.width = m_screen.cx;
    screen.height = m_screen.cy;
    screen.pixels.assign(static_cast<size_t>(screen.width) * screen.height, kScreenBackground);
    auto order = m_order.TopFirst();
    // Drawn from the bottom up so that higher surfaces cover lower ones.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Surface& s = m_surfaces.at(*it);
        if (!s.visible || s.minimized) continue;
        const WinPoint at{s.rect.left, s.rect.top};
        if (s.isLayered) {
            DrawLayered(screen, at, s.layered.pixels, s.layered.width, s.layered.height, s.layeredAlpha);
            continue;
        }
        std::vector<std::pair<int, int>> spans;
        if (s.region.isSet) spans = RoundRegionSpans(s.region, s.rect.Width(), s.rect.Height());
        // Before the first present the source is given as 0 x 0, together with the unpainted fill
        // colour.
        DrawOpaque(screen, at, s.rect.Width(), s.rect.Height(), s.frame.pixels, s.presented ? s.frame.width : 0,
                   s.presented ? s.frame.height : 0, s.region.isSet ? &spans : nullptr, kUnpaintedSurface);
    }
    return screen;
}

Image HeadlessBackend::CaptureSurface(WindowHandle surface) {
    std::lock_guard lock(m_lock);
    Image image;
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return image;
    // Returns the last pixels presented, layered or ordinary, at their own size; an unknown handle
    // gives an empty image.
    const windowing::PixelBuffer& source = it->second.isLayered ? it->second.layered : it->second.frame;
    image.width = source.width;
    image.height = source.height;
    image.pixels = source.pixels;
    return image;
}

}  // namespace platform::headless

namespace platform::windowing {

// The new backend has not claimed the open slot; Open must still be called.
std::unique_ptr<DisplayBackend> CreateHeadlessBackend() { return std::make_unique<headless::HeadlessBackend>(); }

}  // namespace platform::windowing
