/*
 * Opens and closes the single process-wide display session. It picks a backend by name, opens it,
 * and records the opening thread as the display thread. Only after the backend opens does it reset
 * the active, focus, capture and pointer windows, the keys, the stacking order and the hover
 * state. Close destroys the top-level windows, empties the current thread's input queues and
 * timers, and closes the backend. The platform functions below forward screen, clipboard and
 * text-input requests to the backend and give empty or false results when no display is open.
 * m_wakeLock guards backend and displayThread against WakeDisplayFor calls from other threads.
 */
#include "platform/windowing/DisplaySession.h"

#include "platform/windowing/InputRouter.h"
#include "platform/windowing/WindowInternals.h"

#include <cstdlib>

namespace platform::windowing {
namespace {

// "headless" always yields a backend. "sdl" depends on ZX_HAVE_SDL, and any other name fails.
// `error` is written only on failure.
std::unique_ptr<DisplayBackend> MakeBackend(std::string_view kind, std::string& error) {
    if (kind == "headless") return CreateHeadlessBackend();
    if (kind == "sdl") {
#ifdef ZX_HAVE_SDL
        auto backend = CreateSdlBackend();
        if (!backend) error = "the SDL display is not available in this build";
        return backend;
#else
        error = "this build has no SDL display (set ZX_DISPLAY=headless)";
        return nullptr;
#endif
    }
    error = "unknown display \"" + std::string(kind) + "\" (expected headless or sdl)";
    return nullptr;
}

}  // namespace

DisplaySession& DisplaySession::Get() {
    // Never destroyed: a process that ends without CloseDisplay (for
    // instance exit() from inside the display library when the display
    // server dies) must not talk to the display from a static destructor.
    static DisplaySession* session = new DisplaySession;
    return *session;
}

// Opening the display already open under the same name succeeds and changes nothing. A different
// name fails. A backend whose Open fails is discarded and leaves the session exactly as it was.
bool DisplaySession::Open(std::string_view kind, std::string& error) {
    error.clear();
    if (backend) {
        if (kind == name) return true;
        error = "the " + name + " display is already open";
        return false;
    }
    std::unique_ptr<DisplayBackend> made = MakeBackend(kind, error);
    if (!made) return false;
    if (!made->Open(error)) {
        if (error.empty()) error = "the " + std::string(kind) + " display cannot be opened";
        return false;
    }
    {
        // Published under the lock because WakeDisplayFor reads backend and displayThread from
        // other threads.
        std::lock_guard lock(m_wakeLock);
        backend = std::move(made);
        displayThread = std::this_thread::get_id();
    }
    name = std::string(kind);
    router = std::make_unique<InputRouter>();
    active = focus = capture = pointerWindow = nullptr;
    pointer = WinPoint{};
    keys.fill(false);
    cursor = CursorShape::Arrow;
    stacking = StackingOrder{};
    hover = HoverTimer{};
    composing = false;
    placedWindows = 0;
    return true;
}

// Windows in the stacking order go first. Then every parentless live window the stacking order did
// not list is destroyed. Dead records are freed here only when no message dispatch is running on
// this thread.
void DisplaySession::Close() {
    if (!backend) return;
    for (WindowHandle window : stacking.TopFirst()) DestroyNativeWindow(window);
    for (WindowHandle window : WindowTable::Instance().LiveHandles())
        if (!GetParentWindow(window)) DestroyNativeWindow(window);
    auto queue = ThreadQueue::Current();
    queue->rawInput.clear();
    queue->readyInput.clear();
    queue->timers.clear();
    if (queue->dispatchDepth == 0) WindowTable::Instance().FreeDead();
    backend->Close();
    // The backend is moved out under the lock and destroyed after the lock is released. A
    // concurrent WakeDisplayFor then sees either the live backend or null, never one being
    // destroyed.
    std::unique_ptr<DisplayBackend> closing;
    {
        std::lock_guard lock(m_wakeLock);
        closing = std::move(backend);
        displayThread = std::thread::id{};
    }
    closing.reset();
    router.reset();
    name.clear();
    active = focus = capture = pointerWindow = nullptr;
}

// Only queues owned by the display thread wake the backend, since only that thread waits in
// WaitEvents.
void DisplaySession::WakeDisplayFor(const ThreadQueue& queue) {
    std::lock_guard lock(m_wakeLock);
    if (backend && queue.Owner() == displayThread) backend->Wake();
}

}  // namespace platform::windowing

namespace platform {

using windowing::DisplaySession;

// Uses ZX_DISPLAY when it is set and not empty. Otherwise it uses "sdl".
bool OpenDisplay(std::string& error) {
    const char* kind = std::getenv("ZX_DISPLAY");
    return OpenDisplay(kind && *kind ? std::string_view(kind) : std::string_view("sdl"), error);
}

bool OpenDisplay(std::string_view kind, std::string& error) { return DisplaySession::Get().Open(kind, error); }

// Calls from any thread other than the display thread do nothing.
void CloseDisplay() {
    if (DisplaySession::Get().OnDisplayThread()) DisplaySession::Get().Close();
}

bool IsDisplayOpen() { return DisplaySession::Get().IsOpen(); }

std::string DisplayName() { return DisplaySession::Get().name; }

bool SupportsLayeredWindows() {
    auto* backend = DisplaySession::Get().backend.get();
    return backend && backend->SupportsLayered();
}

// With no display open, positions count as known.
bool WindowPositionsKnown() {
    auto* backend = DisplaySession::Get().backend.get();
    return !backend || backend->PositionsKnown();
}

WinSize GetScreenSize() {
    auto* backend = DisplaySession::Get().backend.get();
    return backend ? backend->ScreenSize() : WinSize{};
}

WinRect GetWorkArea(WindowHandle) {
    auto* backend = DisplaySession::Get().backend.get();
    return backend ? backend->WorkArea() : WinRect{};
}

// The caret arrives in the window's client coordinates. It is shifted by the offset between the
// window's ScreenOrigin and its top-level's ScreenOrigin. For example, origins (110,220) and
// (100,200) give dx 10 and dy 20, so the caret (5,5,6,20) becomes (15,25,16,40).
void StartTextInput(WindowHandle window, const WinRect& caret) {
    using namespace windowing;
    WindowRecord* record = Live(window);
    WindowRecord* top = Live(TopLevelOf(window));
    if (!record || !top || !Backend()) return;
    const WinPoint origin = ScreenOrigin(*record);
    const WinPoint topOrigin = ScreenOrigin(*top);
    const int dx = origin.x - topOrigin.x;
    const int dy = origin.y - topOrigin.y;
    Backend()->StartTextInput(top->handle,
                              WinRect{caret.left + dx, caret.top + dy, caret.right + dx, caret.bottom + dy});
}

void StopTextInput(WindowHandle window) {
    using namespace windowing;
    WindowHandle top = TopLevelOf(window);
    if (Live(top) && Backend()) Backend()->StopTextInput(top);
}

bool SetClipboardText(std::wstring_view text) {
    auto* backend = DisplaySession::Get().backend.get();
    return backend && backend->SetClipboard(text);
}

std::wstring GetClipboardText() {
    auto* backend = DisplaySession::Get().backend.get();
    return backend ? backend->GetClipboard() : std::wstring();
}

}  // namespace platform
