// Procedures, user data, properties, titles, styles and relations.
#include "platform/windowing/WindowInternals.h"

#include <algorithm>

namespace platform {

using namespace windowing;

WindowProc SetWindowProcedure(WindowHandle window, WindowProc proc) {
    WindowRecord* record = Live(window);
    // A null procedure is refused, and the call returns null without changing anything.
    if (!record || !proc) return nullptr;
    WindowProc previous = record->proc;
    record->proc = proc;
    return previous;
}

WindowProc GetWindowProcedure(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->proc : nullptr;
}

void* GetWindowUserData(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->userData : nullptr;
}

void SetWindowUserData(WindowHandle window, void* data) {
    if (WindowRecord* record = Live(window)) record->userData = data;
}

bool SetWindowProperty(WindowHandle window, std::wstring_view name, void* value) {
    WindowRecord* record = Live(window);
    // An empty name is refused; setting an existing name replaces its value.
    if (!record || name.empty()) return false;
    record->properties[std::wstring(name)] = value;
    return true;
}

void* GetWindowProperty(WindowHandle window, std::wstring_view name) {
    WindowRecord* record = Live(window);
    if (!record) return nullptr;
    auto it = record->properties.find(name);
    return it == record->properties.end() ? nullptr : it->second;
}

void* RemoveWindowProperty(WindowHandle window, std::wstring_view name) {
    WindowRecord* record = Live(window);
    if (!record) return nullptr;
    auto it = record->properties.find(name);
    if (it == record->properties.end()) return nullptr;
    void* value = it->second;
    record->properties.erase(it);
    return value;
}

std::wstring GetWindowClassName(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->className : std::wstring();
}

// Through WM_GETTEXT, so that a window keeping its own text (an edit) answers.
std::wstring GetWindowTitle(WindowHandle window) {
    // Goes through the window's own handlers. The buffer has room for a terminator, and the copied
    // count is clamped to [0, length], so a handler that reports more than it announced, or a
    // negative count, cannot extend the result.
    if (!Live(window)) return {};
    const intptr_t length = SendWindowMessage(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const intptr_t copied = SendWindowMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<intptr_t>(text.data()));
    text.resize(static_cast<size_t>(std::max<intptr_t>(0, std::min<intptr_t>(copied, length))));
    return text;
}

bool SetWindowTitle(WindowHandle window, std::wstring_view title) {
    if (!Live(window)) return false;
    const std::wstring text(title);
    // A local copy gives the handler a terminated string, and a nonzero reply counts as success.
    return SendWindowMessage(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str())) != 0;
}

uint32_t GetWindowStyle(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->style : 0;
}

uint32_t SetWindowStyle(WindowHandle window, uint32_t style) {
    WindowRecord* record = Live(window);
    if (!record) return 0;
    const uint32_t old = record->style;
    // Visibility, the disabled state and the show state change through
    // their own functions, as on Windows.
    constexpr uint32_t kStateBits = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD;
    // Only the non-state bits come from the caller. For example, passing a style without
    // WS_VISIBLE does not hide a visible window.
    record->style = (style & ~kStateBits) | (old & kStateBits);
    return old;
}

uint32_t GetWindowExStyle(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->exStyle : 0;
}

uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
    WindowRecord* record = Live(window);
    if (!record) return 0;
    const uint32_t old = record->exStyle;
    record->exStyle = exStyle;
    // Only a change of WS_EX_TOPMOST on a top-level window moves it between stacking bands, and it
    // then goes to the top of its new band.
    if (!record->IsChild() && ((old ^ exStyle) & WS_EX_TOPMOST)) {
        Session().stacking.SetTopmost(window, (exStyle & WS_EX_TOPMOST) != 0);
        if (Backend()) Backend()->RaiseSurface(window, false);
    }
    return old;
}

WindowHandle GetParentWindow(WindowHandle window) {
    WindowRecord* record = Live(window);
    return record ? record->parent : nullptr;
}

WindowHandle GetOwnerWindow(WindowHandle window) {
    WindowRecord* record = Live(window);
    // A dead owner is reported as null.
    return record && Live(record->owner) ? record->owner : nullptr;
}

std::vector<WindowHandle> GetTopLevelWindows() {
    std::vector<WindowHandle> out;
    // Only windows of the calling thread's queue are listed, in stacking order, topmost first.
    auto queue = ThreadQueue::Current();
    for (WindowHandle window : Session().stacking.TopFirst()) {
        WindowRecord* record = Live(window);
        if (record && record->queue == queue) out.push_back(window);
    }
    return out;
}

std::vector<WindowHandle> GetChildWindows(WindowHandle window) {
    WindowRecord* record = Live(window);
    std::vector<WindowHandle> out;
    if (!record) return out;
    // Dead children still listed are skipped.
    for (WindowHandle child : record->children)
        if (Live(child)) out.push_back(child);
    return out;
}

}  // namespace platform
