/*
 * Keeps a table of virtual-window pumps keyed by case-folded name and dispatches one notification.
 * The virtual window named in the notification gets the first try, then this pump's own chain of
 * static tables is searched. The first matching entry's handler runs. Because names are folded on
 * both registration and lookup, "Left" and "left" are the same virtual window.
 */
#include "skinui/window/NotifyPump.h"

#include "platform/Text.h"
#include "skinui/core/ControlUI.h"

namespace SkinUI {

const CNotifyPump::MessageMap CNotifyPump::kMessageMap{};

bool CNotifyPump::AddVirtualWindow(std::wstring_view name, CNotifyPump* pump)
{
    if (!pump) return false;
    // emplace leaves an existing entry in place, so a second pump under the same folded name is
    // refused rather than replacing the first.
    return m_virtualWindows.emplace(platform::FoldCase(name), pump).second;
}

bool CNotifyPump::RemoveVirtualWindow(std::wstring_view name)
{
    return m_virtualWindows.erase(platform::FoldCase(name)) > 0;
}

bool CNotifyPump::DispatchNotification(UINotification& msg)
{
    if (!msg.virtualWnd.empty()) {
        auto it = m_virtualWindows.find(platform::FoldCase(msg.virtualWnd));
        // A virtual window that has no matching entry falls through, so this pump's own table
        // still gets the notification.
        if (it != m_virtualWindows.end() && it->second->DispatchOwn(msg)) return true;
    }
    return DispatchOwn(msg);
}

bool CNotifyPump::DispatchOwn(UINotification& msg)
{
    // A notification without a sender has an empty name, which never passes the exact test, so
    // only catch-all entries can handle it.
    const std::wstring_view sender = msg.sender ? std::wstring_view(msg.sender->GetName()) : std::wstring_view();
    // Two passes over the whole chain: an entry for this very control, even
    // in a base class's table, wins over a derived class's catch-all.
    for (const bool exact : {true, false}) {
        for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
            for (const MessageEntry& entry : map->entries) {
                if (entry.type != msg.type) continue;
                const bool matches =
                    exact ? (!entry.controlName.empty() && entry.controlName == sender) : entry.controlName.empty();
                if (!matches) continue;
                Run(entry, msg);
                return true;
            }
        }
    }
    return false;
}

void CNotifyPump::Run(const MessageEntry& entry, UINotification& msg)
{
    // An entry whose handler pointer is null still counts as handled: DispatchOwn has already
    // chosen it and returns true, and Run calls nothing.
    if (entry.kind == HandlerKind::Parameters) {
        if (entry.onParameters) entry.onParameters(*this, msg.wParam, msg.lParam);
    } else if (entry.onNotification) {
        entry.onNotification(*this, msg);
    }
}

}  // namespace SkinUI
