// Showing, hiding, moving, sizing, stacking and shaping windows.
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform::windowing {
namespace {

// An empty side yields the other one, so a zero-size rectangle does not stretch the bounds to the
// origin. Otherwise it returns the bounding box: {0,0,10,10} and {20,5,30,15} give {0,0,30,15},
// gap included.
WinRect UnionRect(const WinRect& a, const WinRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return WinRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

// The part of the top-level window covered by `screenRect`.
WinRect InTopLevel(WindowHandle top, const WinRect& screenRect) {
    // Shifts by the top-level window's screen origin; an unknown window gives an empty rect. With
    // origin (100,50), {110,60,130,80} becomes {10,10,30,30}.
    WindowRecord* record = Live(top);
    if (!record) return {};
    const WinPoint o = ScreenOrigin(*record);
    return WinRect{screenRect.left - o.x, screenRect.top - o.y, screenRect.right - o.x, screenRect.bottom - o.y};
}

// A child has no surface of its own, so only the part of its top-level frame that it covers is
// composed again. Top-level windows return at once.
void RecomposeChildArea(WindowRecord& record, const WinRect& screenArea) {
    if (!record.IsChild()) return;
    const WindowHandle top = TopLevelOf(record.handle);
    const WinRect area = InTopLevel(top, screenArea);
    RecomposeAndPresent(top, &area);
}

// The maximised placement: the work area, as WM_GETMINMAXINFO leaves it.
WinRect MaximizedRect(WindowHandle window) {
    // Without a backend the work area is empty, so the defaults are zero. The window may rewrite
    // `info` while handling WM_GETMINMAXINFO, and maxPosition is taken relative to the work area.
    // For a work area of {0,40,1920,1080}, a window setting maxPosition (-8,-8) and maxSize
    // (1936,1056) gets {-8,32,1928,1088}.
    const WinRect work = Backend() ? Backend()->WorkArea() : WinRect{};
    MinMaxInfo info;
    info.maxSize = WinPoint{work.Width(), work.Height()};
    info.maxPosition = WinPoint{0, 0};
    info.maxTrackSize = WinPoint{work.Width(), work.Height()};
    SendWindowMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    const int left = work.left + info.maxPosition.x;
    const int top = work.top + info.maxPosition.y;
    return WinRect{left, top, left + info.maxSize.x, top + info.maxSize.y};
}

// A child never takes activation, whatever its state.
bool CanActivate(const WindowRecord& record) {
    return !record.IsChild() && record.IsVisibleSelf() && record.IsEnabledSelf() && !record.minimized &&
           !(record.exStyle & WS_EX_NOACTIVATE);
}

// Changes the rectangle and tells the display; no messages.
void ApplyRect(WindowRecord& record, const WinRect& rect) {
    // The old screen rectangle is read before `rect` is overwritten, so a moved child's recompose
    // also covers where it used to be, and `resized` compares against the old size.
    const WinRect oldScreen = ScreenRect(record);
    const bool resized = rect.Width() != record.rect.Width() || rect.Height() != record.rect.Height();
    record.rect = rect;
    // A plain move of a surface keeps its composed frame; only a new size needs the whole frame
    // composed again.
    if (!record.IsChild()) {
        if (Backend()) Backend()->MoveSurface(record.handle, rect);
        if (resized) RecomposeAndPresent(record.handle, nullptr);
    } else if (record.IsVisibleSelf()) {
        // A hidden child changes nothing on screen, so it is not recomposed.
        RecomposeChildArea(record, UnionRect(oldScreen, ScreenRect(record)));
    }
    // A new size invalidates everything, so the client repaints at that size.
    if (resized) InvalidateWhole(record);
}

// Returns the visibility before the call. Each sent message can destroy the window, so the record
// is fetched again after each one. With `activate`, a window that was already visible is still
// activated.
bool BecomeVisible(WindowHandle window, bool activate) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    const bool wasVisible = record->IsVisibleSelf();
    if (!wasVisible) {
        SendWindowMessage(window, WM_SHOWWINDOW, 1, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window, which would leave `record`
        // dangling.
        if (!(record = Live(window))) return false;
        record->style |= WS_VISIBLE;
        InvalidateWhole(*record);
        if (record->IsChild()) RecomposeChildArea(*record, ScreenRect(*record));
        else ShowTopLevelOnDisplay(*record, true, activate && CanActivate(*record));
    }
    // A window that was already visible gets activated here too, and CanActivate is checked
    // against its state after showing.
    if (activate && (record = Live(window)) && CanActivate(*record)) ActivateTopLevel(window, WA_ACTIVE, true);
    return wasVisible;
}

// Returns false for an unknown or already hidden window. It returns true even when the
// WM_SHOWWINDOW handler destroys the window.
bool Hide(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record || !record->IsVisibleSelf()) return false;
    SendWindowMessage(window, WM_SHOWWINDOW, 0, 0);
    if (!(record = Live(window))) return true;
    record->style &= ~WS_VISIBLE;
    if (record->IsChild()) {
        RecomposeChildArea(*record, ScreenRect(*record));
    } else {
        ShowTopLevelOnDisplay(*record, false, false);
        // Hiding the active window passes activation on.
        if (Session().active == window) ActivateNextAfter(window);
    }
    // A hidden window can receive no input, so focus, capture and tracking inside it are given up.
    ReleaseInputIn(window);
    return true;
}

// Only a top-level window that is not yet minimised is handled, and its rectangle is kept.
// Activation moves away before WM_SIZE, which is sent with SIZE_MINIMIZED because `resized` is
// true.
void Minimize(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record || record->minimized || record->IsChild()) return;
    record->minimized = true;
    record->style |= WS_MINIMIZE;
    if (Backend()) Backend()->MinimizeSurface(window, true);
    if (Session().active == window) ActivateNextAfter(window);
    NotifyPlacement(window, false, true, SWP_NOMOVE | SWP_NOZORDER);
}

// Out of the minimised state, on the display too.
void LeaveMinimized(WindowRecord& record) {
    // No messages go out here; callers send them.
    record.minimized = false;
    record.style &= ~WS_MINIMIZE;
    if (Backend()) Backend()->MinimizeSurface(record.handle, false);
}

void Maximize(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record || record->IsChild()) return;
    // A window minimised while maximised only leaves the minimised state here and keeps its
    // maximised rectangle.
    if (record->minimized) LeaveMinimized(*record);
    if (record->maximized) return;
    const WinRect target = MaximizedRect(window);
    // MaximizedRect sent a message, so the record is fetched again.
    if (!(record = Live(window))) return;
    // Saved before the rectangle changes, so Restore can return to it.
    record->restoreRect = record->rect;
    record->maximized = true;
    record->style |= WS_MAXIMIZE;
    // Compared before ApplyRect overwrites `rect`.
    const bool moved = target.left != record->rect.left || target.top != record->rect.top;
    ApplyRect(*record, target);
    NotifyPlacement(window, moved, true, SWP_NOZORDER);
}

void Restore(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record || record->IsChild()) return;
    // Leaving the minimised state keeps the maximised flag. A window maximised and then minimised
    // therefore comes back maximised, and only a second Restore returns it to `restoreRect`.
    if (record->minimized) {
        LeaveMinimized(*record);
        InvalidateWhole(*record);
        NotifyPlacement(window, false, true, SWP_NOMOVE | SWP_NOZORDER);
        return;
    }
    // A window that is neither minimised nor maximised is left as it is.
    if (!record->maximized) return;
    record->maximized = false;
    record->style &= ~WS_MAXIMIZE;
    const WinRect target = record->restoreRect;
    const bool moved = target.left != record->rect.left || target.top != record->rect.top;
    ApplyRect(*record, target);
    NotifyPlacement(window, moved, true, SWP_NOZORDER);
}

}  // namespace

// Sends WM_WINDOWPOSCHANGED, then WM_MOVE, then WM_SIZE, checking that the window is still live
// before each. SWP_NOMOVE and SWP_NOSIZE are added for the parts that did not change. WM_MOVE and
// WM_SIZE read the rectangle again, so they report any change a previous handler made.
void NotifyPlacement(WindowHandle window, bool moved, bool resized, uint32_t flags) {
    WindowRecord* record = Live(window);
    if (!record) return;
    WindowPosInfo info{window,
                       record->rect.left,
                       record->rect.top,
                       record->rect.Width(),
                       record->rect.Height(),
                       flags | (moved ? 0u : SWP_NOMOVE) | (resized ? 0u : SWP_NOSIZE)};
    SendWindowMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&info));
    if (moved && (record = Live(window)))
        SendWindowMessage(window, WM_MOVE, 0, MakeLParam(record->rect.left, record->rect.top));
    if (resized && (record = Live(window))) {
        // A minimised window reports SIZE_MINIMIZED with a zero size in lParam.
        if (record->minimized) {
            SendWindowMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
        } else {
            const uintptr_t kind = record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
            SendWindowMessage(window, WM_SIZE, kind, MakeLParam(record->rect.Width(), record->rect.Height()));
        }
    }
}

void ShowTopLevelOnDisplay(WindowRecord& record, bool show, bool activate) {
    // Without a backend there is no display, so nothing happens.
    if (Backend()) Backend()->ShowSurface(record.handle, show, activate);
}

void ActivateNextAfter(WindowHandle leaving) {
    // Looked up with FindAny rather than Live. Its owner, if it can be activated, takes activation
    // first. Otherwise the highest window in the stacking order that can be activated does, and
    // when there is none, nothing stays active.
    WindowRecord* left = WindowTable::Instance().FindAny(leaving);
    WindowRecord* owner = left ? Live(left->owner) : nullptr;
    if (owner && owner->handle != leaving && CanActivate(*owner)) {
        ActivateTopLevel(owner->handle, WA_ACTIVE, true);
        return;
    }
    for (WindowHandle window : Session().stacking.TopFirst()) {
        WindowRecord* candidate = Live(window);
        if (window != leaving && candidate && CanActivate(*candidate) && !IsInTree(leaving, window)) {
            ActivateTopLevel(window, WA_ACTIVE, true);
            return;
        }
    }
    DeactivateAll();
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

// Returns the visibility before the call. Show-maximised and restore first show the window without
// activating it. Then they change the placement, and the second BecomeVisible only activates,
// because the window is by then visible. Minimise shows without activating and then minimises, and
// unknown commands act as SW_SHOW.
bool ShowNativeWindow(WindowHandle window, int command) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    const bool wasVisible = record->IsVisibleSelf();
    switch (command) {
    case SW_HIDE: Hide(window); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        BecomeVisible(window, false);
        Minimize(window);
        break;
    case SW_SHOWMAXIMIZED:
        BecomeVisible(window, false);
        Maximize(window);
        BecomeVisible(window, true);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        BecomeVisible(window, false);
        Restore(window);
        BecomeVisible(window, true);
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: BecomeVisible(window, false); break;
    default:  // SW_SHOW and anything unknown
        BecomeVisible(window, true);
        break;
    }
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
    WindowRecord* record = Live(window);
    // Every window up the parent chain must be visible itself. The walk ends when a parent does
    // not resolve to a live record.
    if (!record) return false;
    for (; record; record = Live(record->parent))
        if (!record->IsVisibleSelf()) return false;
    return true;
}

bool IsWindowMinimized(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record && record->minimized;
}

bool IsWindowMaximized(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record && record->maximized;
}

// Returns whether the window was disabled before the call. For example, enabling an enabled window
// gives false == false, so it returns false at once and sends no WM_ENABLE.
bool EnableNativeWindow(WindowHandle window, bool enable) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    const bool wasDisabled = !record->IsEnabledSelf();
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) record->style &= ~WS_DISABLED;
    else record->style |= WS_DISABLED;
    // Input is released before WM_ENABLE goes out, so the handler already sees the window without
    // focus or capture.
    if (!enable) ReleaseInputIn(window);
    SendWindowMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record && record->IsEnabledSelf();
}

// The steps run in order: hide, compute the rectangle, WM_NCCALCSIZE, apply, restack, show,
// notify, activate. Returns whether the window survived them all.
bool SetWindowPosition(WindowHandle window, int x, int y, int cx, int cy, uint32_t flags) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    if (flags & SWP_HIDEWINDOW) Hide(window);
    if (!(record = Live(window))) return false;

    WinRect next = record->rect;
    // A move keeps the size: {10,10,110,60} moved to (50,20) becomes {50,20,150,70}.
    if (!(flags & SWP_NOMOVE)) next = WinRect{x, y, x + next.Width(), y + next.Height()};
    // The new size is measured from the possibly moved left and top edges, and a negative size
    // becomes 0.
    if (!(flags & SWP_NOSIZE)) next.right = next.left + std::max(cx, 0), next.bottom = next.top + std::max(cy, 0);
    const bool moved = next.left != record->rect.left || next.top != record->rect.top;
    const bool resized = next.Width() != record->rect.Width() || next.Height() != record->rect.Height();
    if (resized || (flags & SWP_FRAMECHANGED)) {
        WinRect calc = next;
        SendWindowMessage(window, WM_NCCALCSIZE, 1, reinterpret_cast<intptr_t>(&calc));
        if (!(record = Live(window))) return false;
    }
    // Applied only on a real change, so unchanged requests cause no recompose or invalidation.
    if (moved || resized) ApplyRect(*record, next);
    if (!(flags & SWP_NOZORDER)) RaiseWindow(window);
    if (flags & SWP_SHOWWINDOW) BecomeVisible(window, false);
    if (moved || resized || (flags & SWP_FRAMECHANGED)) NotifyPlacement(window, moved, resized, flags);
    if (!(flags & SWP_NOACTIVATE) && (record = Live(window)) && CanActivate(*record))
        ActivateTopLevel(window, WA_ACTIVE, true);
    return Live(window) != nullptr;
}

// A top-level window is raised in the session's stacking order and on the display. A child goes to
// the end of its parent's `children` list and is recomposed if visible.
bool RaiseWindow(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    if (!record->IsChild()) {
        Session().stacking.Raise(window);
        if (Backend()) Backend()->RaiseSurface(window, false);
        return true;
    }
    WindowRecord* parent = Live(record->parent);
    if (!parent) return false;
    auto& siblings = parent->children;
    // erase-remove drops every copy of the handle, so the window is in the list exactly once after
    // push_back.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    siblings.push_back(window);
    if (record->IsVisibleSelf()) RecomposeChildArea(*record, ScreenRect(*record));
    return true;
}

bool PlaceWindowBelow(WindowHandle window, WindowHandle reference) {
    WindowRecord* record = Live(window);
    WindowRecord* above = Live(reference);
    // Both windows must be top-level. A null reference is allowed and clears the pin, but a
    // non-null reference that is dead or is a child makes the call fail.
    if (!record || record->IsChild() || (reference && (!above || above->IsChild()))) return false;
    Session().stacking.PlaceBelow(window, above ? reference : nullptr);
    if (Backend()) Backend()->PlaceSurfaceBelow(window, above ? reference : nullptr);
    return true;
}

WinRect GetWindowRectangle(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? ScreenRect(*record) : WinRect{};
}

WinRect GetClientRectangle(WindowHandle window) {
    WindowRecord* record = Live(window);
    // The client rectangle is the whole window size with its origin at 0,0.
    return record ? WinRect{0, 0, record->rect.Width(), record->rect.Height()} : WinRect{};
}

WinPoint ClientToScreenPoint(WindowHandle window, WinPoint point) {
    WindowRecord* record = Live(window);
    // For an unknown window the point comes back unchanged; ScreenToClientPoint below does the
    // same in reverse.
    if (!record) return point;
    const WinPoint o = ScreenOrigin(*record);
    return WinPoint{point.x + o.x, point.y + o.y};
}

WinPoint ScreenToClientPoint(WindowHandle window, WinPoint point) {
    WindowRecord* record = Live(window);
    if (!record) return point;
    const WinPoint o = ScreenOrigin(*record);
    return WinPoint{point.x - o.x, point.y - o.y};
}

bool SetWindowRoundRegion(WindowHandle window, const WinRect& rect, int ellipseWidth, int ellipseHeight) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    // An empty rectangle clears the region. The shape reaches the display only for a top-level
    // window, though a child keeps its stored region.
    record->region = rect.IsEmpty() ? WindowRegion{} : WindowRegion{true, rect, ellipseWidth, ellipseHeight};
    if (!record->IsChild() && Backend()) Backend()->SetSurfaceShape(window, record->region);
    return true;
}

WindowRegion GetWindowRegion(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->region : WindowRegion{};
}

bool SetWindowIconPixels(WindowHandle window, const PixelView& pixels) {
    WindowRecord* record = Live(window);
    if (!record || record->IsChild() || !Backend()) return false;
    Backend()->SetSurfaceIcon(window, pixels);
    return true;
}

bool SetModalFor(WindowHandle window, WindowHandle owner) {
    WindowRecord* record = Live(window);
    if (!record || record->IsChild() || !Backend()) return false;
    // An owner that is not live is passed as null.
    Backend()->SetSurfaceModalFor(window, Live(owner) ? owner : nullptr);
    return true;
}

}  // namespace platform
