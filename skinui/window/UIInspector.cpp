/*
 * Watch takes the file path from ZX_UI_INSPECT into one shared state and arms the window's timer.
 * Poll, run from that timer and by its callers, re-reads the variable, throttles, builds the
 * snapshot and rewrites the file only when the text differs from the last one written. Snapshot
 * walks the visible top-level windows that belong to a framework manager, and DescribeWindow adds
 * one JSON line per named control. Clearing the path turns Poll off until Watch runs again.
 */
#include "skinui/window/UIInspector.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "skinui/manager/UIManager.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace SkinUI {
namespace {

struct InspectorState {
    std::wstring path;                   // empty: inspection off
    // Unset means nothing has been written to this path yet, so the first Poll writes even an
    // empty snapshot.
    std::optional<std::string> written;  // the file's current content
    // The tick of the last successful write. The unsigned subtraction in Poll still gives the
    // elapsed time when the tick counter wraps.
    uint32_t lastWrite = 0;
};
InspectorState& State()
{
    static InspectorState state;
    return state;
}

void AppendJsonString(std::string& out, std::wstring_view text)
{
    out += '"';
    // Escaping works on UTF-8 bytes. Bytes of 0x80 and above belong to multibyte sequences and
    // pass through unchanged; the cast to unsigned char keeps them from counting as below 0x20
    // where char is signed.
    for (const char c : platform::WideToUtf8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendControl(std::string& out, const std::wstring& title, platform::WindowHandle window, bool onScreen,
                   CControlUI& control)
{
    const UIRect& rc = control.GetPos();
    // Screen coordinates made from a position the desktop never confirmed
    // would point a tool at the wrong place.
    const platform::WinPoint origin =
        onScreen ? platform::ClientToScreenPoint(window, {rc.left, rc.top}) : platform::WinPoint{rc.left, rc.top};
    out += "{\"window\":";
    AppendJsonString(out, title);
    out += ",\"name\":";
    AppendJsonString(out, control.GetName());
    out += ",\"class\":";
    AppendJsonString(out, control.GetClass());
    out += ",\"x\":" + std::to_string(origin.x) + ",\"y\":" + std::to_string(origin.y);
    out += ",\"w\":" + std::to_string(rc.Width()) + ",\"h\":" + std::to_string(rc.Height());
    out += onScreen ? ",\"coords\":\"screen\"" : ",\"coords\":\"window\"";
    out += std::string(",\"visible\":") + (control.IsVisible() ? "true" : "false");
    out += std::string(",\"enabled\":") + (control.IsEnabled() ? "true" : "false");
    out += ",\"text\":";
    AppendJsonString(out, control.GetText());
    out += "}\n";
}

}  // namespace

void CUIInspector::Watch(platform::WindowHandle window)
{
    const std::optional<std::wstring> path = platform::GetEnv(L"ZX_UI_INSPECT");
    if (!path || path->empty() || !window) return;
    InspectorState& state = State();
    // A new path drops the remembered content, so the next Poll writes the new file.
    if (state.path != *path) {
        state.path = *path;
        state.written.reset();
    }
    platform::SetWindowTimer(window, kTimerId, kIntervalMs);
}

bool CUIInspector::IsActive() { return !State().path.empty(); }

std::string CUIInspector::DescribeWindow(const CUIManager& manager)
{
    std::string out;
    CControlUI* root = manager.GetRoot();
    platform::WindowHandle window = manager.GetWindow();
    if (!root || !window) return out;
    const std::wstring title = platform::GetWindowTitle(window);
    const bool onScreen = platform::WindowPositionsKnown();
    root->FindControl(
        [&](CControlUI* control, void*) -> CControlUI* {
            // Unnamed controls produce no line. Returning nullptr lets the walk go on past every
            // control.
            if (!control->GetName().empty()) AppendControl(out, title, window, onScreen, *control);
            return nullptr;
        },
        nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
    return out;
}

std::string CUIInspector::Snapshot()
{
    std::string out;
    const auto& managers = CUIManager::GetManagers();
    for (platform::WindowHandle window : platform::GetTopLevelWindows()) {
        if (!platform::IsWindowAlive(window) || !platform::IsWindowVisible(window)) continue;
        auto it = std::find_if(managers.begin(), managers.end(),
                               [window](const CUIManager* m) { return m->GetWindow() == window; });
        // Top-level windows that no manager owns are left out.
        if (it != managers.end()) out += DescribeWindow(**it);
    }
    return out;
}

void CUIInspector::Poll(bool force)
{
    InspectorState& state = State();
    if (state.path.empty()) return;
    // Switched off (or pointed elsewhere) since: stop writing the old file.
    if (platform::GetEnv(L"ZX_UI_INSPECT") != state.path) {
        state.path.clear();
        state.written.reset();
        return;
    }
    const uint32_t now = platform::GetTickCount();
    // Example: with the last write at tick 1000, a poll at 1050 returns here and one at 1100 goes
    // on.
    if (!force && state.written && now - state.lastWrite < kIntervalMs) return;
    std::string snapshot = Snapshot();
    // An unchanged snapshot leaves lastWrite as it is, so the next change is written at once.
    if (state.written && *state.written == snapshot) return;
    // On failure the state stays as it was and the next poll tries again.
    if (!platform::ReplaceFileAtomically(state.path, snapshot)) return;
    state.written = std::move(snapshot);
    state.lastWrite = now;
}

}  // namespace SkinUI
