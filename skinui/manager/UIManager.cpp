#include "skinui/manager/UIManager.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/HslAdjust.h"
#include "skinui/render/ImageDecoder.h"

#include <algorithm>

namespace SkinUI {
namespace {

// Resources registered as shared, for every window of the process (UI thread).
struct SharedResources {
    std::unique_ptr<CFont> defaultFont;
    std::map<int, std::unique_ptr<CFont>> fonts;
    std::unordered_map<std::wstring, std::unique_ptr<TImageInfo>> images;
    std::map<std::wstring, std::wstring, std::less<>> defaultAttributes;
    std::vector<CreateControlFn> plugins;
};
SharedResources& Shared()
{
    static SharedResources shared;
    return shared;
}

std::unique_ptr<TImageInfo> LoadImage(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    if (type == L"color") return MakeColorImage(name);
    std::vector<uint8_t> bytes;
    if (!type.empty()) {
        // A module resource: numeric names are resource ids.
        if (name.empty() || name[0] < L'0' || name[0] > L'9') return nullptr;
        const auto resource = platform::FindResource(type, static_cast<uint32_t>(ParseInt(name)));
        if (resource.empty()) return nullptr;
        bytes.assign(resource.begin(), resource.end());
    } else {
        std::wstring error;
        if (!SkinSource::ReadFile(name, bytes, error)) {
            std::string content;
            std::wstring path = name;
            std::replace(path.begin(), path.end(), L'\\', L'/');
            if (!platform::ReadWholeFile(path, content)) return nullptr;
            bytes.assign(content.begin(), content.end());
        }
    }
    auto image = DecodeImage(bytes, mask);
    if (image) image->resType = type;
    return image;
}

}  // namespace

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
    const auto bytes = platform::FindResource(L"ZIPRES", id);
    if (bytes.empty()) return false;
    return SkinSource::SetResourceArchiveData(bytes);
}

void CUIManager::AddPlugin(CreateControlFn create) { Shared().plugins.push_back(std::move(create)); }
const std::vector<CreateControlFn>& CUIManager::GetPlugins() { return Shared().plugins; }

void CUIManager::RemoveAllShared()
{
    SharedResources& s = Shared();
    s.defaultFont.reset();
    s.fonts.clear();
    s.images.clear();
    s.defaultAttributes.clear();
}

// ---- lifetime and tree ----------------------------------------------------

CUIManager::CUIManager() = default;

CUIManager::~CUIManager()
{
    LeaveManagerList();
    KillAllTimers();
    // The trees' destructors call back into this manager (ReapObjects).
    m_root.reset();
    m_delayedDeletions.clear();
}

void CUIManager::AddDelayedDeletion(CControlUI* control)
{
    if (!control) return;
    m_delayedDeletions.emplace_back(control);
    WakeForAsync();
}

bool CUIManager::InAttachedTree(const CControlUI* control) const
{
    if (!control || !m_root) return false;
    while (control->GetParent()) control = control->GetParent();
    return control == m_root.get();
}

void CUIManager::ForgetTree()
{
    if (m_mouseCapture && m_window) platform::ReleaseMouseCapture();
    m_mouseCapture = false;
    m_hover = m_pressed = m_keyControl = nullptr;
    m_leaveListeners.clear();
    for (CControlUI** watched : m_watches) *watched = nullptr;
    {
        std::lock_guard guard(m_asyncLock);
        m_asyncQueue.clear();
    }
    m_names.clear();
    m_postPaint.clear();
    m_nativeWindows.clear();
    KillAllTimers();
}

bool CUIManager::AttachRoot(CControlUI* root)
{
    if (!root) return false;
    SetFocus(nullptr);
    if (m_root) {
        // The old tree may be the one whose handler runs now: it gets nothing
        // more and is destroyed at the next asynchronous pass.
        ForgetTree();
        m_delayedDeletions.push_back(std::move(m_root));
        WakeForAsync();
    } else {
        m_hover = m_pressed = m_keyControl = nullptr;
    }
    m_root.reset(root);
    m_layoutRequested = true;
    m_firstLayout = true;
    m_tabOrderStale = true;
    root->SetManager(this, nullptr, true);
    RegisterNames();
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
    auto it = m_names.find(std::wstring(name));
    return it == m_names.end() ? nullptr : it->second;
}

CControlUI* CUIManager::FindControlAt(UIPoint point) const
{
    if (!m_root) return nullptr;
    return m_root->FindControl([](CControlUI* control, void*) { return control; }, &point,
                               UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

bool CUIManager::RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName)
{
    if (!InAttachedTree(control)) return true;
    if (!newName.empty()) {
        auto it = m_names.find(newName);
        if (it != m_names.end() && it->second != control) return false;
    }
    if (!oldName.empty()) {
        auto it = m_names.find(oldName);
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
    auto gone = [control](const CControlUI* c) { return IsWithin(c, control); };
    if (gone(m_focus)) m_focus = nullptr;
    if (gone(m_hover)) m_hover = nullptr;
    if (gone(m_keyControl)) m_keyControl = nullptr;
    if (gone(m_pressed)) {
        m_pressed = nullptr;
        if (m_mouseCapture && m_window) platform::ReleaseMouseCapture();
        m_mouseCapture = false;
    }
    std::erase_if(m_leaveListeners, gone);
    for (CControlUI** watched : m_watches)
        if (gone(*watched)) *watched = nullptr;
    std::erase_if(m_postPaint, gone);
    std::erase_if(m_nativeWindows, [&](const NativeWindowRecord& r) { return gone(r.control); });
    for (auto it = m_names.begin(); it != m_names.end();) {
        if (gone(it->second)) it = m_names.erase(it);
        else ++it;
    }
    for (const TimerRecord& record : m_timers)
        if (gone(record.control) && !record.killed && record.window) platform::KillWindowTimer(record.window, record.systemId);
    std::erase_if(m_timers, [&](const TimerRecord& r) { return gone(r.control); });
    {
        std::lock_guard guard(m_asyncLock);
        std::erase_if(m_asyncQueue, [&](const QueuedNotification& n) { return gone(n.msg.sender); });
    }
    for (auto& [group, members] : m_optionGroups) std::erase_if(members, gone);
}

// ---- window attributes ----------------------------------------------------

void CUIManager::SetClientSize(UISize size)
{
    if (size == m_clientSize) return;
    m_clientSize = size;
    m_dirty = {0, 0, size.cx, size.cy};
    if (m_root) m_root->NeedUpdate();
    m_layoutRequested = true;
}

void CUIManager::SetWindowAttribute(std::wstring_view name, std::wstring_view value)
{
    auto is = [name](std::wstring_view key) { return platform::EqualsNoCase(name, key); };
    if (is(L"size")) {
        m_initSize = ParseSize(value);
        if (!m_root) {
            if (m_window) {
                platform::SetWindowPosition(m_window, 0, 0, m_initSize.cx, m_initSize.cy,
                                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                const platform::WinRect client = platform::GetClientRectangle(m_window);
                SetClientSize({client.Width(), client.Height()});
            } else {
                SetClientSize(m_initSize);
            }
        }
    } else if (is(L"sizebox")) m_sizeBox = ParseRect(value);
    else if (is(L"caption")) m_caption = ParseRect(value);
    else if (is(L"roundcorner")) m_roundCorner = ParseSize(value);
    else if (is(L"mininfo")) m_minInfo = ParseSize(value);
    else if (is(L"maxinfo")) m_maxInfo = ParseSize(value);
    else if (is(L"showdirty")) m_showDirty = ParseFlag(value);
    else if (name == L"noactivate") m_noActivate = ParseFlag(value);
    else if (is(L"opacity")) m_opacity = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
    else if (name == L"layeredopacity") m_layeredOpacity = static_cast<uint8_t>(std::clamp(ParseInt(value), 0, 255));
    else if (name == L"layeredimage") m_layeredImage = value;
    else if (is(L"disabledfontcolor")) m_disabledColor = ParseColor(value);
    else if (is(L"defaultfontcolor")) m_defaultColor = ParseColor(value);
    else if (is(L"linkfontcolor")) m_linkColor = ParseColor(value);
    else if (is(L"linkhoverfontcolor")) m_linkHoverColor = ParseColor(value);
    else if (is(L"selectedcolor")) m_selectedColor = ParseColor(value);
    else SetCustomWindowAttribute(name, value);
}

void CUIManager::SetCustomWindowAttribute(std::wstring_view name, std::wstring_view value)
{
    for (auto& [key, stored] : m_customAttributes) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    m_customAttributes.emplace_back(std::wstring(name), std::wstring(value));
}

const std::wstring* CUIManager::GetCustomWindowAttribute(std::wstring_view name) const
{
    for (const auto& [key, value] : m_customAttributes)
        if (key == name) return &value;
    return nullptr;
}

// ---- resources ------------------------------------------------------------

const CFont* CUIManager::AddFont(int id, const FontStyle& style, bool shared)
{
    auto& table = shared ? Shared().fonts : m_fonts;
    auto& slot = table[id];
    slot = CFont::Create(style);
    return slot.get();
}

void CUIManager::SetDefaultFont(const FontStyle& style, bool shared)
{
    (shared ? Shared().defaultFont : m_defaultFont) = CFont::Create(style);
}

const CFont* CUIManager::GetDefaultFont()
{
    if (m_defaultFont) return m_defaultFont.get();
    if (Shared().defaultFont) return Shared().defaultFont.get();
    m_defaultFont = CFont::Create(FontStyle{});
    return m_defaultFont.get();
}

const CFont* CUIManager::GetFont(int id)
{
    if (id >= 0) {
        if (auto it = m_fonts.find(id); it != m_fonts.end()) return it->second.get();
        if (auto it = Shared().fonts.find(id); it != Shared().fonts.end()) return it->second.get();
    }
    return GetDefaultFont();
}

const TImageInfo* CUIManager::AddImage(const std::wstring& name, const std::wstring& type, UIColor mask, bool shared)
{
    auto image = LoadImage(name, type, mask);
    if (!image) return nullptr;
    auto& slot = (shared ? Shared().images : m_images)[name];
    slot = std::move(image);
    return slot.get();
}

const TImageInfo* CUIManager::GetImage(const std::wstring& name) const
{
    if (auto it = m_images.find(name); it != m_images.end() && it->second) return it->second.get();
    if (auto it = Shared().images.find(name); it != Shared().images.end()) return it->second.get();
    return nullptr;
}

const TImageInfo* CUIManager::GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    if (const TImageInfo* found = GetImage(name)) return found;
    // A name that failed once is not retried on every paint.
    if (auto it = m_images.find(name); it != m_images.end()) return nullptr;
    const TImageInfo* loaded = AddImage(name, type, mask, false);
    if (!loaded) m_images[name] = nullptr;
    return loaded;
}

const TImageInfo* CUIManager::GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask)
{
    const TImageInfo* image = GetImageEx(name, type, mask);
    const HslSetting hsl = GetProcessHsl();
    if (!image || !hsl.enabled || hsl.shift.IsIdentity()) return image;
    HslImage& slot = m_hslImages[name];
    if (!slot.image || slot.generation != hsl.generation || slot.source != image) {
        slot.image = AdjustImageHsl(*image, hsl.shift);
        slot.generation = hsl.generation;
        slot.source = image;
    }
    return slot.image ? slot.image.get() : image;
}

void CUIManager::SetHSL(bool enable, int hue, int saturation, int lightness)
{
    SetProcessHsl(enable, ClampHslShift(hue, saturation, lightness));
    for (CUIManager* manager : GetManagers()) manager->Invalidate({0, 0, manager->m_clientSize.cx, manager->m_clientSize.cy});
}

bool CUIManager::GetHSL(int* hue, int* saturation, int* lightness)
{
    const HslSetting hsl = GetProcessHsl();
    if (hue) *hue = hsl.shift.hue;
    if (saturation) *saturation = hsl.shift.saturation;
    if (lightness) *lightness = hsl.shift.lightness;
    return hsl.enabled;
}

void CUIManager::AddDefaultAttributeList(std::wstring_view controlClass, std::wstring_view list, bool shared)
{
    auto& table = shared ? Shared().defaultAttributes : m_defaultAttributes;
    table[platform::FoldCase(controlClass)] = list;
}

const std::wstring* CUIManager::GetDefaultAttributeList(std::wstring_view controlClass) const
{
    const std::wstring key = platform::FoldCase(controlClass);
    if (auto it = m_defaultAttributes.find(key); it != m_defaultAttributes.end()) return &it->second;
    if (auto it = Shared().defaultAttributes.find(key); it != Shared().defaultAttributes.end()) return &it->second;
    return nullptr;
}

// ---- notifications --------------------------------------------------------

void CUIManager::AddNotifier(INotifyUI* notifier)
{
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
    if (msg.sender && msg.virtualWnd.empty()) {
        for (CControlUI* c = msg.sender; c; c = c->GetParent()) {
            if (!c->GetVirtualWnd().empty()) {
                msg.virtualWnd = c->GetVirtualWnd();
                break;
            }
        }
    }
    if (async) {
        {
            std::lock_guard guard(m_asyncLock);
            if (m_windowGone) return;  // nobody will ever deliver it
            bool merged = false;
            if (coalesce) {
                for (auto& [serial, queued] : m_asyncQueue) {
                    if (queued.sender == msg.sender && queued.type == msg.type) {
                        queued.wParam = msg.wParam;
                        queued.lParam = msg.lParam;
                        queued.mouse = msg.mouse;
                        queued.timestamp = msg.timestamp;
                        merged = true;
                        break;
                    }
                }
            }
            if (!merged) m_asyncQueue.push_back({m_nextAsyncSerial++, msg});
        }
        WakeForAsync();
        return;
    }
    Deliver(msg);
}

void CUIManager::Deliver(UINotification& msg)
{
    // Filled here, on the UI thread: workers that queue cannot read it.
    msg.mouse = m_lastMouse;
    Watch sender(*this, msg.sender);
    for (size_t i = 0; sender.get() && i < sender.get()->OnNotifyHooks.size(); ++i)
        sender.get()->OnNotifyHooks[i](msg);
    // By index: a notifier may add or remove notifiers while it runs.
    for (size_t i = 0; i < m_notifiers.size(); ++i) m_notifiers[i]->Notify(msg);
}

void CUIManager::WakeForAsync()
{
    std::lock_guard guard(m_asyncLock);
    if (m_asyncPosted || !m_window) return;
    m_asyncPosted = platform::PostWindowMessage(m_window, kAsyncNotifyMessage, 0, 0);
}

void CUIManager::ProcessAsyncNotifications()
{
    uint64_t end;
    {
        std::lock_guard guard(m_asyncLock);
        m_asyncPosted = false;
        end = m_nextAsyncSerial;
    }
    // One at a time from the shared queue, so that a handler that destroys a
    // sender or replaces the tree also removes what is still queued for it.
    for (;;) {
        UINotification msg;
        {
            std::lock_guard guard(m_asyncLock);
            if (m_asyncQueue.empty() || m_asyncQueue.front().serial >= end) break;
            msg = std::move(m_asyncQueue.front().msg);
            m_asyncQueue.pop_front();
        }
        Deliver(msg);
    }
    std::vector<std::unique_ptr<CControlUI>> doomed;
    doomed.swap(m_delayedDeletions);
    doomed.clear();
}

size_t CUIManager::PendingAsyncNotifications() const
{
    std::lock_guard guard(m_asyncLock);
    return m_asyncQueue.size();
}

// ---- option groups --------------------------------------------------------

void CUIManager::AddOptionGroup(const std::wstring& group, CControlUI* control)
{
    auto& members = m_optionGroups[group];
    if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

void CUIManager::RemoveOptionGroup(const std::wstring& group, CControlUI* control)
{
    auto it = m_optionGroups.find(group);
    if (it == m_optionGroups.end()) return;
    std::erase(it->second, control);
    if (it->second.empty()) m_optionGroups.erase(it);
}

const std::vector<CControlUI*>* CUIManager::GetOptionGroup(const std::wstring& group)
{
    auto it = m_optionGroups.find(group);
    return it == m_optionGroups.end() ? nullptr : &it->second;
}

}  // namespace SkinUI
