#pragma once
// The manager of one window's control tree: resources (fonts, images and
// default attribute lists, the window's own and the process-wide shared
// ones), the "Window" attributes, the name map, focus, option groups,
// notifications and timers, and layout before painting into an offscreen
// bitmap. Bound to a window (Init), it is the message-handling half of the
// window procedure: it paints on WM_PAINT and presents the bitmap, turns
// mouse, keyboard and timer messages into control events (hover, pressed
// control and capture, focus, Tab order, shortcuts) and runs real timers.
// Without a window it works on its own, which is how tools and tests use it.
//
// Its parts are collaborators it owns, one file each: CUIResources (fonts,
// images, default attribute lists), CWindowAttributes, CInputState (focus,
// hover, pressed, capture), CControlWatches, CNotificationQueue (the
// asynchronous queue and its lock), CTimerTable and COffscreenPainter.
//
// Owns the attached root and its tree. Everything runs on the UI thread,
// except SendNotification with async = true, which workers may call: it
// only queues, under a lock, and wakes the window once (kAsyncNotifyMessage)
// so that ProcessAsyncNotifications runs on the UI thread.
//
// Controls that go away (destroyed, removed from the tree, or a whole tree
// replaced by AttachRoot while one of its handlers runs) are forgotten at
// once: focus, hover, pressed and key controls, mouse-leave listeners,
// timers, queued notifications, post-paint and native-window records never
// point at them afterwards.
#include "skinui/core/ControlUI.h"
#include "skinui/core/IUIManager.h"
#include "skinui/manager/ControlWatches.h"
#include "skinui/manager/InputState.h"
#include "skinui/manager/NotificationQueue.h"
#include "skinui/manager/OffscreenPainter.h"
#include "skinui/manager/TimerTable.h"
#include "skinui/manager/UIResources.h"
#include "skinui/manager/WindowAttributes.h"
#include "platform/Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SkinUI {

// Sees a window's messages before the manager handles them; setting
// `handled` ends the message's processing with the returned result.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual intptr_t FilterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) = 0;
};

// A native child's notification to its parent; lParam points at the header.
constexpr uint32_t kWmNotify = 0x004E;
struct UINotifyHeader {
    platform::WindowHandle from = nullptr;  // the child that sends it
    uintptr_t id = 0;
    uint32_t code = 0;
};

class CUIManager : public IUIManager {
public:
    CUIManager();
    ~CUIManager() override;
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // ---- skin source (process-wide) ----
    // The module whose resources hold the skin (opaque; the process itself
    // when never set). Resources are looked up process-wide on Linux.
    static void SetInstance(void* module);
    static void* GetInstance();
    static void SetResourcePath(std::wstring_view folder);
    static std::wstring GetResourcePath();
    static void SetUse7zArchive(bool use);
    static bool SetResourceArchiveData(std::span<const uint8_t> bytes, std::wstring* whyNot = nullptr);
    static bool SetResourceArchiveFile(std::wstring_view name, bool keep = false);
    // The archive linked into the program as resource ("ZIPRES", id) becomes
    // the skin source. False when the resource is missing, empty or not an
    // archive (the installer then cannot build its windows).
    static bool SetResourceArchiveFromResource(uint32_t id = 147);
    static void AddPlugin(CreateControlFn create);
    static const std::vector<CreateControlFn>& GetPlugins();

    // ---- binding ----
    // Binds the manager to a window (its handle, opaque here) or, with a null
    // handle, to an offscreen surface. The "Window" element's attributes are
    // applied only to a bound manager. A manager with a window joins the
    // process-wide list and leaves it when the window is destroyed
    // (WM_DESTROY reaching HandleWindowMessage) or with the manager.
    void Init(platform::WindowHandle window, std::wstring_view name = {});
    bool IsBound() const { return m_bound; }
    // Null offscreen and after the window was destroyed.
    platform::WindowHandle GetWindow() const { return m_window; }
    // Every manager bound to a live window (UI thread).
    static const std::vector<CUIManager*>& GetManagers();

    // ---- window messages (a manager bound to a real window) ----
    // The manager's part of the window procedure: true when it answered the
    // message (with `result`); false leaves it to the default procedure.
    bool HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // Pre-filters, Tab navigation, system keys and shortcuts; true consumes.
    bool PreTranslate(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The message loop's hook: asks the manager of the message's top-level
    // window (for a child window, every manager whose window is an ancestor).
    static bool TranslateForManagers(const platform::WindowMessage& message);
    void AddPreFilter(IMessageFilterUI* filter);
    void RemovePreFilter(IMessageFilterUI* filter);
    void AddMessageFilter(IMessageFilterUI* filter);
    void RemoveMessageFilter(IMessageFilterUI* filter);
    // Native child windows (the edit's) and controls painted after the tree.
    // The manager does not own the child windows; it forgets a record when
    // its control goes away.
    void AddNativeWindow(CControlUI* control, platform::WindowHandle child);
    void RemoveNativeWindow(platform::WindowHandle child);
    platform::WindowHandle GetNativeWindow(const CControlUI* control) const;
    void AddPostPaint(CControlUI* control);
    void RemovePostPaint(CControlUI* control);
    const std::wstring& GetName() const { return m_name; }

    // Input state, for the window layer and tests.
    CControlUI* GetHoverControl() const { return m_input.hover; }
    CControlUI* GetPressedControl() const { return m_input.pressed; }
    bool IsMouseCaptured() const { return m_input.mouseCapture; }
    UIPoint GetLastMousePos() const { return m_input.lastMouse; }
    // Moves the focus to the next (or previous) control that takes focus by
    // Tab (flag 1), in tree order, wrapping around.
    bool SetNextTabControl(bool forward = true);

    // Takes ownership of the tree. The previous tree gets nothing more; it
    // is destroyed at the next ProcessAsyncNotifications (it may be the one
    // whose event handler is running now) or with the manager.
    bool AttachRoot(CControlUI* root);
    // Destroys the control at the next ProcessAsyncNotifications.
    void AddDelayedDeletion(CControlUI* control);
    CControlUI* GetRoot() const { return m_root.get(); }
    CControlUI* FindControlByName(std::wstring_view name) const;
    // Topmost visible, mouse-enabled control under the point.
    CControlUI* FindControlAt(UIPoint point) const;

    // ---- window attributes ----
    void SetWindowAttribute(std::wstring_view name, std::wstring_view value);
    void SetCustomWindowAttribute(std::wstring_view name, std::wstring_view value);
    const std::wstring* GetCustomWindowAttribute(std::wstring_view name) const;
    UISize GetInitSize() const { return m_attributes.initSize; }
    UISize GetClientSize() const { return m_clientSize; }
    void SetClientSize(UISize size);
    const UIRect& GetSizeBox() const { return m_attributes.sizeBox; }
    const UIRect& GetCaptionRect() const { return m_attributes.caption; }
    UISize GetRoundCorner() const { return m_attributes.roundCorner; }
    UISize GetMinInfo() const { return m_attributes.minInfo; }
    UISize GetMaxInfo() const { return m_attributes.maxInfo; }
    uint8_t GetOpacity() const { return m_attributes.opacity; }
    bool IsShowDirty() const { return m_attributes.showDirty; }
    bool IsNoActivate() const { return m_attributes.noActivate; }
    UIColor GetDefaultLinkFontColor() const { return m_attributes.linkColor; }
    UIColor GetDefaultLinkHoverFontColor() const { return m_attributes.linkHoverColor; }
    UIColor GetDefaultSelectedBkColor() const { return m_attributes.selectedColor; }

    // ---- resources ----
    // Replaces (and frees) a font with the same id.
    const CFont* AddFont(int id, const FontStyle& style, bool shared = false);
    void SetDefaultFont(const FontStyle& style, bool shared = false);
    // Loads and registers an image, replacing one of the same name. Null
    // when it cannot be loaded.
    const TImageInfo* AddImage(const std::wstring& name, const std::wstring& type = {}, UIColor mask = 0,
                               bool shared = false);
    const TImageInfo* GetImage(const std::wstring& name) const;
    void AddDefaultAttributeList(std::wstring_view controlClass, std::wstring_view list, bool shared = false);
    // Own table first, then the shared one; null when none.
    const std::wstring* GetDefaultAttributeList(std::wstring_view controlClass) const;
    // Tests and tools: empties the process-wide shared tables.
    static void RemoveAllShared();
    // The process-wide colour adjustment (hue 0-359, saturation and
    // lightness 0-200, 100 = unchanged) for controls with "colorhsl" and
    // images described with hsl='true'; every window repaints.
    static void SetHSL(bool enable, int hue = 0, int saturation = 100, int lightness = 100);
    static bool GetHSL(int* hue, int* saturation, int* lightness);

    // ---- notifications ----
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void SendNotification(UINotification& msg, bool async = false, bool coalesce = false);
    // Delivers queued asynchronous notifications, in order (a bound manager
    // does this when kAsyncNotifyMessage arrives), then destroys controls
    // waiting for delayed deletion. Notifications queued while it runs wait
    // for the next pass.
    void ProcessAsyncNotifications();
    size_t PendingAsyncNotifications() const;

    // ---- layout and paint ----
    // Lays out when requested (sending "windowinit" after the first layout)
    // and paints what is dirty into the offscreen bitmap, which it returns
    // (null without a root or a client size).
    const CBitmap* Paint();
    bool IsLayoutRequested() const { return m_layoutRequested; }
    const UIRect& GetDirtyRect() const { return m_painter.Dirty(); }
    // Timer record look-up for the window host: the system id of a live timer, or -1.
    int GetTimerSystemId(CControlUI* control, unsigned id) const;

    // ---- IUIManager ----
    // With a window, also adds to the window's update region (WM_PAINT follows).
    void Invalidate(const UIRect& rect) override;
    void NeedUpdate() override;
    void InvalidateTabOrder() override { m_tabOrderStale = true; }
    const CFont* GetFont(int id) override;
    const CFont* GetDefaultFont() override;
    const TImageInfo* GetImageEx(const std::wstring& name, const std::wstring& type, UIColor mask) override;
    const TImageInfo* GetImageHsl(const std::wstring& name, const std::wstring& type, UIColor mask) override;
    UIColor GetDefaultFontColor() const override { return m_attributes.defaultColor; }
    UIColor GetDefaultDisabledColor() const override { return m_attributes.disabledColor; }
    void SendNotification(CControlUI* sender, std::wstring_view type, uintptr_t wParam = 0, intptr_t lParam = 0,
                          bool async = false, bool coalesce = false) override;
    bool SetTimer(CControlUI* control, unsigned id, unsigned elapseMs) override;
    bool KillTimer(CControlUI* control, unsigned id) override;
    void KillTimer(CControlUI* control) override;
    void SetFocus(CControlUI* control, bool takeWindowFocus = true) override;
    CControlUI* GetFocus() const override { return m_input.focus; }
    void SetCursor(UICursor cursor) override;
    bool RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName) override;
    void AddOptionGroup(const std::wstring& group, CControlUI* control) override;
    void RemoveOptionGroup(const std::wstring& group, CControlUI* control) override;
    const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& group) override;
    void ReapObjects(CControlUI* control) override;

private:
    struct NativeWindowRecord {
        CControlUI* control;
        platform::WindowHandle child;
    };
    using Watch = CControlWatches::Watch;

    bool InAttachedTree(const CControlUI* control) const;
    void RegisterNames();
    void LayoutIfRequested();
    // Paints the part of the offscreen bitmap that needs it; returns that part.
    UIRect PaintInto(UIRect dirty);
    // Forgets every input, timer and queue record of the attached tree.
    void ForgetTree();
    // Sender's notify hooks, then the notifiers (UI thread).
    void Deliver(UINotification& msg);
    void LeaveManagerList();

    // Window messages, by kind.
    bool HandleMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    bool HandleKeyMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnPaintMessage();
    void OnSizeMessage(intptr_t lParam);
    void OnCloseMessage();
    bool OnSetCursorMessage(intptr_t lParam);
    void OnMouseMove(UIPoint point, uintptr_t wParam, intptr_t lParam);
    void OnMouseLeaveMessage();
    void OnTimerMessage(uintptr_t systemId, intptr_t lParam, bool& handled);
    bool ReflectToChild(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    void OnWindowDestroyed();
    void ChangeHover(CControlUI* control, UIPoint point, uintptr_t wParam, intptr_t lParam);
    bool ActivateShortcut(wchar_t character);
    // Sends an input event; false when the control went away meanwhile.
    bool SendEvent(CControlUI* control, int type, UIPoint point, uintptr_t wParam = 0, intptr_t lParam = 0,
                   wchar_t key = 0);

    bool m_bound = false;
    platform::WindowHandle m_window = nullptr;
    std::wstring m_name;
    std::unique_ptr<CControlUI> m_root;
    std::vector<std::unique_ptr<CControlUI>> m_delayedDeletions;
    CInputState m_input;
    CControlWatches m_watches;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<IMessageFilterUI*> m_messageFilters;
    std::vector<CControlUI*> m_postPaint;
    std::vector<NativeWindowRecord> m_nativeWindows;
    bool m_layoutRequested = false;
    bool m_firstLayout = true;
    bool m_tabOrderStale = true;
    UISize m_clientSize;

    CWindowAttributes m_attributes;
    CUIResources m_resources;
    std::unordered_map<std::wstring, CControlUI*> m_names;
    std::map<std::wstring, std::vector<CControlUI*>> m_optionGroups;
    std::vector<INotifyUI*> m_notifiers;
    CTimerTable m_timers;
    CNotificationQueue m_asyncQueue;  // the only part touched by other threads
    COffscreenPainter m_painter;
};

}  // namespace SkinUI
