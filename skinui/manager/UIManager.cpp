/*
 * Links one window to one control tree. The manager owns the root, delivers notifications either
 * directly or through the async queue, and keeps tables of names, option groups, post-paint
 * controls, native windows, timers and input state that point into the tree. The static members
 * pass skin-source and plugin setup on to process-wide stores. When a subtree leaves, ReapObjects
 * removes every pointer into it from those tables. Replacing the tree clears the tables
 * completely, and the old root waits in m_delayedDeletions until ProcessAsyncNotifications runs on
 * the kAsyncNotifyMessage wake-up.
 */
#include "skinui/manager/UIManager.h"

#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/HslAdjust.h"

#include <algorithm>
#include <functional>

namespace SkinUI {

// ---- skin source ----------------------------------------------------------

namespace {
void* g_instance = nullptr;
}
void CUIManager::SetInstance(void* module) { g_instance = module; }
void* CUIManager::GetInstance() { return g_instance; }

void CUIManager::SetResourcePath(std::wstring_view folder) { SkinSource::SetResourcePath(folder); }
std::wstring CUIManager::GetResourcePath() { return SkinSource::GetResourcePath(); }
void CUIManager::SetUse7zArchive(bool use) { SkinSource::SetUse7zArchive(use); }
bool CUIManager::SetResourceArchiveData(std::span<const uint8_t> bytes, std::wstring* whyNot)
{
    return SkinSource::SetResourceArchiveData(bytes, whyNot);
}
bool CUIManager::SetResourceArchiveFile(std::wstring_view name, bool keep)
{
    return SkinSource::SetResourceArchiveFile(name, keep);
}
bool CUIManager::SetResourceArchiveFromResource(uint32_t id)
{
    // If the resource is empty or not found, the call fails and the current archive is left in
    // place.
    const auto bytes = platform::FindResource(L"ZIPRES", id);
    if (bytes.empty()) return false;
    return SkinSource::SetResourceArchiveData(bytes);
}

void CUIManager::AddPlugin(CreateControlFn create) { CUIResources::AddPlugin(std::move(create)); }
const std::vector<CreateControlFn>& CUIManager::GetPlugins() { return CUIResources::GetPlugins(); }
void CUIManager::RemoveAllShared() { CUIResources::RemoveAllShared(); }

// ---- lifetime and tree ----------------------------------------------------

CUIManager::CUIManager() = default;

CUIManager::~CUIManager()
{
    LeaveManagerList();
    // Timers are stopped before any tree is destroyed.
    m_timers.Clear();
    // The trees' destructors call back into this manager (ReapObjects).
    m_root.reset();
    // Trees waiting for delayed deletion are destroyed last, after the live root.
    m_delayedDeletions.clear();
}

void CUIManager::AddDelayedDeletion(CControlUI* control)
{
    if (!control) return;
    m_delayedDeletions.emplace_back(control);
    // The wake-up makes the next async pass free the control, even when no notification is queued.
    m_asyncQueue.Wake();
}

bool CUIManager::InAttachedTree(const CControlUI* control) const
{
    if (!control || !m_root) return false;
    while (control->GetParent()) control = control->GetParent();
    return control == m_root.get();
}

void CUIManager::ForgetTree()
{
    // The focus and m_delayedDeletions are left alone here; AttachRoot clears the focus before
    // calling this.
    m_input.ForgetPointer(m_window);
    m_watches.ClearAll();
    m_asyncQueue.Clear();
    m_names.clear();
    m_postPaint.clear();
    m_nativeWindows.clear();
    m_timers.Clear();
}

bool CUIManager::AttachRoot(CControlUI* root)
{
    if (!root) return false;
    // The focus is dropped first, because ForgetTree keeps m_input.focus.
    SetFocus(nullptr);
    if (m_root) {
        // The old tree may be the one whose handler runs now: it gets nothing
        // more and is destroyed at the next asynchronous pass.
        ForgetTree();
        m_delayedDeletions.push_back(std::move(m_root));
        m_asyncQueue.Wake();
    } else {
        m_input.hover = m_input.pressed = m_input.keyControl = nullptr;
    }
    m_root.reset(root);
    m_layoutRequested = true;
    m_firstLayout = true;
    m_tabOrderStale = true;
    root->SetManager(this, nullptr, true);
    RegisterNames();
    // The whole client area is invalidated. Before any size is known, this rect is empty.
    Invalidate({0, 0, m_clientSize.cx, m_clientSize.cy});
    return true;
}

void CUIManager::RegisterNames()
{
    m_names.clear();
    if (!m_root) return;
    // Parents before children: with a name used twice, the first in tree order wins.
    m_root->FindControl(
        [this](CControlUI* control, void*) -> CControlUI* {
            if (!control->GetName().empty()) m_names.emplace(control->GetName(), control);
            return nullptr;
        },
        nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* CUIManager::FindControlByName(std::wstring_view name) const
{
    // The key is built as a std::wstring for the lookup, so the view is copied.
    auto it = m_names.find(std::wstring(name));
    return it == m_names.end() ? nullptr : it->second;
}

CControlUI* CUIManager::FindControlAt(UIPoint point) const
{
    if (!m_root) return nullptr;
    // The callback accepts the first control it is offered. Which control that is depends on the
    // visible, hit-test and top-first flags, and the point is passed through the data pointer.
    return m_root->FindControl([](CControlUI* control, void*) { return control; }, &point,
                               UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

bool CUIManager::RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName)
{
    // Controls outside the attached tree are not registered, so renaming them returns true without
    // touching m_names.
    if (!InAttachedTree(control)) return true;
    if (!newName.empty()) {
        auto it = m_names.find(newName);
        // A new name already held by another control refuses the change and leaves both names as
        // they were. Renaming "a" to "b" while "b" names a different control returns false.
        if (it != m_names.end() && it->second != control) return false;
    }
    if (!oldName.empty()) {
        auto it = m_names.find(oldName);
        // The old entry is erased only if it points at this control, so a duplicate name still
        // held by its first owner survives.
        if (it != m_names.end() && it->second == control) m_names.erase(it);
    }
    if (!newName.empty()) m_names[newName] = control;
    return true;
}

namespace {
// True for the control itself and every control below it: a subtree taken
// out of the tree is reaped through its top only.
bool IsWithin(const CControlUI* control, const CControlUI* top)
{
    for (; control; control = control->GetParent())
        if (control == top) return true;
    return false;
}
}  // namespace

void CUIManager::ReapObjects(CControlUI* control)
{
    if (!control) return;
    // One rule serves every table: a pointer is gone when it is the removed control or lies below
    // it. Removing a page therefore also removes its children's names, timers and queued
    // notifications.
    const std::function<bool(const CControlUI*)> gone = [control](const CControlUI* c) { return IsWithin(c, control); };
    m_input.Forget(gone, m_window);
    m_watches.Forget(gone);
    std::erase_if(m_postPaint, gone);
    std::erase_if(m_nativeWindows, [&](const NativeWindowRecord& r) { return gone(r.control); });
    std::erase_if(m_names, [&](const auto& entry) { return gone(entry.second); });
    m_timers.Forget(gone);
    m_asyncQueue.Forget(gone);
    // Groups that become empty stay in the map here, whereas RemoveOptionGroup erases them.
    for (auto& [group, members] : m_optionGroups) std::erase_if(members, gone);
}

// ---- window attributes ----------------------------------------------------

void CUIManager::SetClientSize(UISize size)
{
    // An unchanged size returns early, so a repeated size does not mark anything dirty or request
    // layout.
    if (size == m_clientSize) return;
    m_clientSize = size;
    // The whole new client area replaces the dirty rect. Paint will rebuild the bitmap at the new
    // size and paint all of it in any case.
    m_painter.SetDirty({0, 0, size.cx, size.cy});
    if (m_root) m_root->NeedUpdate();
    m_layoutRequested = true;
}

void CUIManager::SetWindowAttribute(std::wstring_view name, std::wstring_view value)
{
    m_attributes.Set(name, value);
    // Only "size" (in any case) acts on the window, and only before a root is attached; otherwise
    // the value is just recorded.
    if (!platform::EqualsNoCase(name, L"size") || m_root) return;
    if (m_window) {
        const UISize size = m_attributes.initSize;
        platform::SetWindowPosition(m_window, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const platform::WinRect client = platform::GetClientRectangle(m_window);
        // The client size is read back after resizing, because the size given to SetWindowPosition
        // is the outer size, including any frame.
        SetClientSize({client.Width(), client.Height()});
    } else {
        // Without a window, the requested size is taken directly as the client size.
        SetClientSize(m_attributes.initSize);
    }
}

void CUIManager::SetCustomWindowAttribute(std::wstring_view name, std::wstring_view value)
{
    m_attributes.SetCustom(name, value);
}

const std::wstring* CUIManager::GetCustomWindowAttribute(std::wstring_view name) const
{
    return m_attributes.GetCustom(name);
}

// ---- resources ------------------------------------------------------------

const CFont* CUIManager::AddFont(int id, const FontStyle& style, bool shared)
{
    return m_resources.AddFont(id, style, shared);
}
void CUIManager::SetDefaultFont(const FontStyle& style, bool shared) { m_resources.SetDefaultFont(style, shared); }
const CFont* CUIManager::GetDefaultFont() { return m_resources.GetDefaultFont(); }
const CFont* CUIManager::GetFont(int id) { return m_resources.GetFont(id); }

const TImageInfo* CUIManager::AddImage(const std::wstring& name, const std::wstring& type, UIColor mask, bool shared)
{
    return m_resources.AddImage(name, type, mask, shared);
}
const TImageInfo* CUIManager::GetImage(const std::wstring& name) const { return m_resources.GetImage(name); }
const TImageInfo* CUIManager::GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    return m_resources.GetImageEx(name, type, mask);
}
const TImageInfo* CUIManager::GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    return m_resources.GetImageHsl(name, type, mask);
}

void CUIManager::SetHSL(bool enable, int hue, int saturation, int lightness)
{
    // The shift is clamped before it is stored process-wide. Each manager then invalidates its
    // whole client area, and each painter repaints fully when it sees the new generation.
    SetProcessHsl(enable, ClampHslShift(hue, saturation, lightness));
    for (CUIManager* manager : GetManagers())
        manager->Invalidate({0, 0, manager->m_clientSize.cx, manager->m_clientSize.cy});
}

bool CUIManager::GetHSL(int* hue, int* saturation, int* lightness)
{
    const HslSetting hsl = GetProcessHsl();
    if (hue) *hue = hsl.shift.hue;
    if (saturation) *saturation = hsl.shift.saturation;
    if (lightness) *lightness = hsl.shift.lightness;
    // Null out-pointers are skipped. The shift is reported either way, and the return value says
    // whether the adjustment is enabled.
    return hsl.enabled;
}

void CUIManager::AddDefaultAttributeList(std::wstring_view controlClass, std::wstring_view list, bool shared)
{
    m_resources.AddDefaultAttributeList(controlClass, list, shared);
}
const std::wstring* CUIManager::GetDefaultAttributeList(std::wstring_view controlClass) const
{
    return m_resources.GetDefaultAttributeList(controlClass);
}

// ---- notifications --------------------------------------------------------

void CUIManager::AddNotifier(INotifyUI* notifier)
{
    // Adding the same notifier twice has no effect, so it is notified once per message.
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
        m_notifiers.push_back(notifier);
}

void CUIManager::RemoveNotifier(INotifyUI* notifier) { std::erase(m_notifiers, notifier); }

void CUIManager::SendNotification(CControlUI* sender, std::wstring_view type, uintptr_t wParam, intptr_t lParam,
                                  bool async, bool coalesce)
{
    UINotification msg;
    msg.type = type;
    msg.sender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotification(msg, async, coalesce);
}

void CUIManager::SendNotification(UINotification& msg, bool async, bool coalesce)
{
    msg.timestamp = platform::GetTickCount();
    // A virtualWnd set by the caller is kept; otherwise it comes from the nearest control,
    // starting at the sender, that names one.
    if (msg.sender && msg.virtualWnd.empty()) {
        for (CControlUI* c = msg.sender; c; c = c->GetParent()) {
            if (!c->GetVirtualWnd().empty()) {
                msg.virtualWnd = c->GetVirtualWnd();
                break;
            }
        }
    }
    if (async) {
        // When the push is refused because the window is gone, no wake-up is posted and the
        // message is dropped without any sign to the caller.
        if (m_asyncQueue.Push(msg, coalesce)) m_asyncQueue.Wake();
        return;
    }
    Deliver(msg);
}

void CUIManager::Deliver(UINotification& msg)
{
    // Filled here, on the UI thread: workers that queue cannot read it.
    msg.mouse = m_input.lastMouse;
    // If a hook destroys the sender, the watch sets it to null and the hook loop stops; the
    // notifiers still run afterwards.
    Watch sender(m_watches, msg.sender);
    for (size_t i = 0; sender.get() && i < sender.get()->OnNotifyHooks.size(); ++i) sender.get()->OnNotifyHooks[i](msg);
    // By index: a notifier may add or remove notifiers while it runs.
    for (size_t i = 0; i < m_notifiers.size(); ++i) m_notifiers[i]->Notify(msg);
}

void CUIManager::ProcessAsyncNotifications()
{
    const uint64_t end = m_asyncQueue.BeginPass();
    // One at a time from the shared queue, so that a handler that destroys a
    // sender or replaces the tree also removes what is still queued for it.
    UINotification msg;
    while (m_asyncQueue.TakeBefore(end, msg)) Deliver(msg);
    // Delayed deletions are destroyed from a local vector after delivery. Destructors that call
    // ReapObjects or add new deletions then find m_delayedDeletions empty, and anything they add
    // waits for the next pass.
    std::vector<std::unique_ptr<CControlUI>> doomed;
    doomed.swap(m_delayedDeletions);
    doomed.clear();
}

size_t CUIManager::PendingAsyncNotifications() const { return m_asyncQueue.Size(); }

// ---- option groups --------------------------------------------------------

void CUIManager::AddOptionGroup(const std::wstring& group, CControlUI* control)
{
    auto& members = m_optionGroups[group];
    // A control is added to a group only once, however often it registers.
    if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

void CUIManager::RemoveOptionGroup(const std::wstring& group, CControlUI* control)
{
    auto it = m_optionGroups.find(group);
    if (it == m_optionGroups.end()) return;
    std::erase(it->second, control);
    // A group with no members left is erased, so GetOptionGroup then returns null for it.
    if (it->second.empty()) m_optionGroups.erase(it);
}

const std::vector<CControlUI*>* CUIManager::GetOptionGroup(const std::wstring& group)
{
    auto it = m_optionGroups.find(group);
    return it == m_optionGroups.end() ? nullptr : &it->second;
}

}  // namespace SkinUI
