// Window classes, creation and destruction.
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform::windowing {
namespace {

constexpr uint32_t kErrorInvalidWindow = 1400;   // ERROR_INVALID_WINDOW_HANDLE
constexpr uint32_t kErrorNoClass = 1407;         // ERROR_CANNOT_FIND_WND_CLASS
constexpr uint32_t kErrorWrongThread = 1408;     // ERROR_WINDOW_OF_OTHER_THREAD
constexpr uint32_t kErrorInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
constexpr uint32_t kErrorNoDisplaySurface = 8;   // ERROR_NOT_ENOUGH_MEMORY: the display refused
// A procedure that refuses WM_NCCREATE or WM_CREATE leaves no error code on
// Windows either.
constexpr uint32_t kErrorRefusedByProcedure = 0;

// Per-thread error code, read by LastWindowError. The functions here set it only on failure, so a
// value can be left over from an earlier call.
thread_local uint32_t t_lastError = 0;

// CW_USEDEFAULT: a cascade over the work area, three quarters of its size.
WinRect DefaultPlacement(int x, int y, int cx, int cy) {
    const WinRect work = Backend()->WorkArea();
    DisplaySession& session = Session();
    if (cx == CW_USEDEFAULT) {
        // Example: a 1600x900 work area gives 1200x675. cy is replaced whenever cx is
        // CW_USEDEFAULT, whatever value cy had.
        cx = std::max(1, work.Width() * 3 / 4);
        cy = std::max(1, work.Height() * 3 / 4);
    }
    if (x == CW_USEDEFAULT) {
        // The counter is session-wide and advances only for default positions, so offsets run 0,
        // 26, ... 182 and then start again at 0 with the ninth such window.
        const int step = 26 * (session.placedWindows++ % 8);
        // The offset is capped so the window stays inside the work area when it fits. With width
        // 1600 and cx 1200 the cap is 400; a window wider than the area gets offset 0.
        x = work.left + std::min(step, std::max(0, work.Width() - cx));
        y = work.top + std::min(step, std::max(0, work.Height() - cy));
    }
    // y is replaced only together with x; an explicit x keeps y as given.
    return WinRect{x, y, x + cx, y + cy};
}

void DropTimersOf(WindowRecord& record) {
    // Removes this window's timers from its thread queue's list, so the queue holds no timer that
    // names the dead handle.
    auto& timers = record.queue->timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const WindowTimer& t) { return t.window == record.handle; }),
        timers.end());
}

// After WM_NCDESTROY: the record dies and leaves its parent and the display.
void Teardown(WindowRecord& record) {
    const WindowHandle window = record.handle;
    DisplaySession& session = Session();
    DropTimersOf(record);
    // From here the record counts as dead, but it stays in the table (and readable) until FreeDead
    // frees it.
    WindowTable::Instance().MarkDead(window);
    if (!record.IsChild()) {
        // A top-level window leaves the stacking order and loses its display surface; the backend
        // call is skipped when there is no backend.
        session.stacking.Remove(window);
        if (Backend()) Backend()->DestroySurface(window);
    } else if (WindowRecord* parent = Live(record.parent)) {
        // A child leaves its parent's children list. If the parent is already dead, nothing is
        // removed.
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        if (record.IsVisibleSelf() && Backend()) {
            const WindowHandle top = TopLevelOf(parent->handle);
            const WinPoint origin = ScreenOrigin(record);
            const WinPoint topOrigin = ScreenOrigin(*Live(top));
            // The child's area is moved into its top-level window's coordinates for recomposing.
            // Example: child at screen (150,120), size 40x30, top-level at (100,100) gives
            // (50,20,90,50).
            const WinRect area{origin.x - topOrigin.x, origin.y - topOrigin.y,
                               origin.x - topOrigin.x + record.rect.Width(),
                               origin.y - topOrigin.y + record.rect.Height()};
            RecomposeAndPresent(top, &area);
        }
    }
    // The pixel buffers, properties and child list are released now, although the record object
    // itself lives on until FreeDead.
    record.client.Clear();
    record.frame.Clear();
    record.layered.Clear();
    record.properties.clear();
    record.children.clear();
}

// sendDestroy is true once WM_NCCREATE has been accepted; the window then gets the full
// WM_DESTROY/WM_NCDESTROY sequence. A window already dead, for example destroyed by its own
// handler, is left alone.
void AbortCreation(WindowHandle window, bool sendDestroy) {
    WindowRecord* record = Live(window);
    if (!record) return;
    if (sendDestroy) {
        DestroyNativeWindow(window);
        return;
    }
    // A refused WM_NCCREATE gets WM_NCDESTROY only.
    record->destroying = true;
    SendWindowMessage(window, WM_NCDESTROY, 0, 0);
    Teardown(*record);
}

}  // namespace

void SetLastWindowError(uint32_t error) { t_lastError = error; }

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

uint32_t LastWindowError() { return t_lastError; }

// A class needs a procedure and a non-empty name. A second class whose name matches ignoring case
// is refused, and the first one stays.
bool RegisterWindowClass(const WindowClassInfo& info) {
    if (!info.proc || info.name.empty()) {
        SetLastWindowError(kErrorInvalidParameter);
        return false;
    }
    if (!WindowTable::Instance().RegisterClass(info)) {
        SetLastWindowError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
    }
    return true;
}

bool GetWindowClassInfo(std::wstring_view name, WindowClassInfo& out) {
    // out is written only when the class is found.
    if (WindowTable::Instance().FindClass(name, out)) return true;
    SetLastWindowError(kErrorNoClass);
    return false;
}

// Order of work: checks (thread, class, parent), placement, record and surface, then WM_NCCREATE,
// WM_NCCALCSIZE and WM_CREATE, and only after them invalidation, placement notice and showing.
// Each failure sets the thread's last error and returns null.
WindowHandle CreateNativeWindow(uint32_t exStyle, std::wstring_view className, std::wstring_view title, uint32_t style,
                                int x, int y, int cx, int cy, WindowHandle parent, void* createParams) {
    DisplaySession& session = Session();
    if (!session.OnDisplayThread()) {
        SetLastWindowError(kErrorWrongThread);
        return nullptr;
    }
    WindowClassInfo cls;
    if (!WindowTable::Instance().FindClass(className, cls)) {
        SetLastWindowError(kErrorNoClass);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    // A child needs a live parent. For a top-level window the parent is an optional owner, but
    // when one is given it must be live.
    if ((child && !Live(parent)) || (!child && parent && !Live(parent))) {
        SetLastWindowError(kErrorInvalidWindow);
        return nullptr;
    }

    WinRect rect;
    if (child) {
        // Child defaults: CW_USEDEFAULT for x puts the child at (0,0), and CW_USEDEFAULT for cx
        // gives 0x0. Negative sizes are clamped, so cx -5 gives width 0.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
        rect = WinRect{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    } else {
        rect = DefaultPlacement(x, y, cx, cy);
    }

    WindowRecord& record = WindowTable::Instance().Create(ThreadQueue::Current());
    const WindowHandle handle = record.handle;
    record.className = cls.name;
    record.classStyle = cls.style;
    record.classCursor = cls.cursor;
    record.proc = cls.proc;
    // The window starts hidden and in the normal state; the caller's WS_VISIBLE, WS_MINIMIZE and
    // WS_MAXIMIZE are applied from the unstripped style after WM_CREATE.
    record.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    record.exStyle = exStyle;
    record.title = std::wstring(title);
    record.rect = rect;
    record.restoreRect = rect;
    if (child) {
        record.parent = parent;
        // Appended last, which is the top of the sibling order because children runs bottom first.
        Live(parent)->children.push_back(handle);
    } else {
        // The owner is the given window's top-level ancestor, so passing a child as parent makes
        // its top-level window the owner.
        record.owner = parent ? TopLevelOf(parent) : nullptr;
        SurfaceParams params{record.title, rect, style, exStyle, record.owner};
        if (!Backend()->CreateSurface(handle, params)) {
            // No creation message is sent on this path; the record is simply marked dead.
            WindowTable::Instance().MarkDead(handle);
            SetLastWindowError(kErrorNoDisplaySurface);
            return nullptr;
        }
        session.stacking.Add(handle, record.owner, (exStyle & WS_EX_TOPMOST) != 0);
    }

    // The structure carries the placed rectangle rather than the raw arguments, together with the
    // caller's full style, WS_VISIBLE included.
    CreateStruct cs;
    cs.createParams = createParams;
    cs.parent = parent;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = style;
    cs.exStyle = exStyle;
    cs.title = title;
    cs.className = className;
    // A zero result from WM_NCCREATE refuses creation; only WM_NCDESTROY follows.
    if (SendWindowMessage(handle, WM_NCCREATE, 0, reinterpret_cast<intptr_t>(&cs)) == 0) {
        AbortCreation(handle, false);
        SetLastWindowError(kErrorRefusedByProcedure);
        return nullptr;
    }
    WinRect calc = rect;
    SendWindowMessage(handle, WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&calc));
    // -1 from WM_CREATE refuses creation. Because WM_NCCREATE was accepted, the window goes
    // through the full destroy sequence.
    if (SendWindowMessage(handle, WM_CREATE, 0, reinterpret_cast<intptr_t>(&cs)) == -1) {
        AbortCreation(handle, true);
        SetLastWindowError(kErrorRefusedByProcedure);
        return nullptr;
    }
    if (!Live(handle)) return nullptr;  // destroyed by its own creation handlers
    InvalidateWhole(*Live(handle));
    NotifyPlacement(handle, true, true, 0);
    if (style & WS_VISIBLE) {
        int command = SW_SHOW;
        if (style & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
        // Later tests override earlier ones. WS_MAXIMIZE|WS_MINIMIZE gives SW_SHOWMINIMIZED, and
        // WS_EX_NOACTIVATE turns any of them into SW_SHOWNA.
        if (style & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
        if (exStyle & WS_EX_NOACTIVATE) command = SW_SHOWNA;
        ShowNativeWindow(handle, command);
    }
    // Rechecked because the window procedure runs during showing and may destroy the window.
    return Live(handle) ? handle : nullptr;
}

bool DestroyNativeWindow(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record) {
        SetLastWindowError(kErrorInvalidWindow);
        return false;
    }
    // A nested call made while the window is being destroyed reports success without doing
    // anything.
    if (record->destroying) return true;
    if (record->queue != ThreadQueue::Current()) {
        SetLastWindowError(kErrorWrongThread);
        return false;
    }
    // Set before any message is sent, so that handlers calling DestroyNativeWindow on this window
    // return early.
    record->destroying = true;
    DisplaySession& session = Session();

    // Owned windows go entirely before their owner.
    for (WindowHandle other : WindowTable::Instance().LiveHandles()) {
        WindowRecord* owned = Live(other);
        if (owned && owned->owner == window) DestroyNativeWindow(other);
    }
    const bool topLevel = !record->IsChild();
    // A visible top-level window is hidden and gives up activation before any destroy message is
    // sent.
    if (topLevel && record->IsVisibleSelf()) {
        record->style &= ~WS_VISIBLE;
        if (Backend()) Backend()->ShowSurface(window, false, false);
        if (session.active == window) ActivateNextAfter(window);
    }
    ReleaseInputIn(window);
    SendWindowMessage(window, WM_DESTROY, 0, 0);
    // The list is iterated over a copy because each child's Teardown erases that child from
    // record->children.
    for (WindowHandle child : std::vector<WindowHandle>(record->children)) DestroyNativeWindow(child);
    // Done again after WM_DESTROY and the children's destruction, because both run window
    // procedures.
    ReleaseInputIn(window);
    if (session.active == window) session.active = nullptr;
    // WM_NCDESTROY comes last, after every child is gone; Teardown then detaches the record.
    SendWindowMessage(window, WM_NCDESTROY, 0, 0);

    Teardown(*record);
    return true;
}

bool IsWindowAlive(WindowHandle window) { return WindowTable::Instance().IsAlive(window); }

}  // namespace platform
