// Where windows are: ancestors, screen positions and the window under a point.
#include "platform/windowing/WindowInternals.h"

namespace platform::windowing {

// FindAny is used, so dead records that are not yet freed still resolve during destruction. The
// climb stops at the last record found, and an unknown handle gives null.
WindowHandle TopLevelOf(WindowHandle window) {
    WindowRecord* record = WindowTable::Instance().FindAny(window);
    while (record && record->parent) {
        WindowRecord* up = WindowTable::Instance().FindAny(record->parent);
        if (!up) break;
        record = up;
    }
    return record ? record->handle : nullptr;
}

bool IsInTree(WindowHandle root, WindowHandle window) {
    // A window counts as part of its own tree, because the walk starts at the window itself.
    if (!root) return false;
    for (WindowRecord* r = WindowTable::Instance().FindAny(window); r; r = WindowTable::Instance().FindAny(r->parent))
        if (r->handle == root) return true;
    return false;
}

WinPoint ScreenOrigin(const WindowRecord& record) {
    // A child's rect is in its parent's client coordinates and the whole window is client area, so
    // each ancestor's left and top are added. Example: child left 10, parent left 20, top-level
    // left 100 gives 130.
    WinPoint origin{record.rect.left, record.rect.top};
    for (WindowRecord* up = WindowTable::Instance().FindAny(record.parent); up;
         up = WindowTable::Instance().FindAny(up->parent)) {
        origin.x += up->rect.left;
        origin.y += up->rect.top;
    }
    return origin;
}

WinRect ScreenRect(const WindowRecord& record) {
    const WinPoint o = ScreenOrigin(record);
    return WinRect{o.x, o.y, o.x + record.rect.Width(), o.y + record.rect.Height()};
}

bool AcceptsInput(WindowHandle window) {
    WindowRecord* record = Live(window);
    if (!record) return false;
    // Every live ancestor must be enabled; the walk ends at the first parent that is not live.
    for (; record; record = Live(record->parent))
        if (!record->IsEnabledSelf()) return false;
    return true;
}

WindowHandle DeepestWindowAt(WindowHandle top, WinPoint screen) {
    WindowRecord* current = Live(top);
    // Only the top window is tested for containing the point; its own visible and enabled state is
    // not checked.
    if (!current || !ScreenRect(*current).Contains(screen)) return nullptr;
    for (;;) {
        WindowRecord* next = nullptr;
        // The last child is drawn last, so it is the one seen at the point.
        for (auto it = current->children.rbegin(); it != current->children.rend(); ++it) {
            WindowRecord* child = Live(*it);
            // A hidden or disabled child is passed over, so the point falls to the child below it
            // or to the current window.
            if (child && child->IsVisibleSelf() && child->IsEnabledSelf() && ScreenRect(*child).Contains(screen)) {
                next = child;
                break;
            }
        }
        if (!next) return current->handle;
        current = next;
    }
}

}  // namespace platform::windowing
