#pragma once
// Routes notifications to member functions by a static table per class:
// each entry names a notification type, a control name (empty = any
// control) and a handler taking either (wParam, lParam) or the whole
// notification. A class's table chains to its base class's table, so a
// derived window inherits the entries of its bases. Virtual windows (pumps
// registered by name) get the notifications whose sender sits below a
// control with that "virtualwnd" name first. UI thread only.
//
// A derived class declares (as static members, so the table may name
// protected handlers)
//     static const MessageEntry kMessageEntries[];
//     static const MessageMap kMessageMap;
//     const MessageMap* GetMessageMap() const override { return &kMessageMap; }
// and defines the table in its source file:
//     const CNotifyPump::MessageEntry MyWindow::kMessageEntries[] = {
//         OnNotification<&MyWindow::OnOk>(L"click", L"okBtn"),
//     };
//     const CNotifyPump::MessageMap MyWindow::kMessageMap{&BaseWindow::kMessageMap, kMessageEntries};
#include "skinui/core/UIEvent.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace SkinUI {

class CNotifyPump {
public:
    enum class HandlerKind { Parameters = 1, Notification = 2 };
    // The entry's member function, reached through the pump it belongs to.
    using ParametersHandler = void (*)(CNotifyPump& pump, uintptr_t wParam, intptr_t lParam);
    using NotificationHandler = void (*)(CNotifyPump& pump, UINotification& msg);

    struct MessageEntry {
        std::wstring_view type;
        std::wstring_view controlName;  // empty: any sender
        HandlerKind kind = HandlerKind::Notification;
        ParametersHandler onParameters = nullptr;
        NotificationHandler onNotification = nullptr;
    };
    struct MessageMap {
        const MessageMap* base = nullptr;
        std::span<const MessageEntry> entries;
    };

    // Entries for member functions of a class derived from CNotifyPump:
    // OnNotification<&MyWindow::OnOk>(L"click", L"okBtn").
    template <auto Handler>
    static constexpr MessageEntry OnNotification(std::wstring_view type, std::wstring_view controlName)
    {
        return {type, controlName, HandlerKind::Notification, nullptr, &CallNotification<Handler>};
    }
    template <auto Handler>
    static constexpr MessageEntry OnParameters(std::wstring_view type, std::wstring_view controlName)
    {
        return {type, controlName, HandlerKind::Parameters, &CallParameters<Handler>, nullptr};
    }

    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;

    // The pump stays owned by the caller and must outlive its registration.
    // False when the name is taken (case-insensitive) or the pump is null.
    bool AddVirtualWindow(std::wstring_view name, CNotifyPump* pump);
    bool RemoveVirtualWindow(std::wstring_view name);
    // The virtual window's pump first, then this pump's own table chain;
    // within a pump an entry naming the sender wins over one for any
    // sender. True when a handler ran.
    bool DispatchNotification(UINotification& msg);

    static const MessageMap kMessageMap;  // empty: the end of every chain
    virtual const MessageMap* GetMessageMap() const { return &kMessageMap; }

private:
    template <class>
    struct MemberOf;
    template <class C, class... Args>
    struct MemberOf<void (C::*)(Args...)> {
        using Class = C;
    };
    // The pump is downcast to the handler's class, so the handler runs on
    // the right object wherever the pump sits inside it.
    template <auto Handler>
    static void CallNotification(CNotifyPump& pump, UINotification& msg)
    {
        using Class = typename MemberOf<decltype(Handler)>::Class;
        (static_cast<Class&>(pump).*Handler)(msg);
    }
    template <auto Handler>
    static void CallParameters(CNotifyPump& pump, uintptr_t wParam, intptr_t lParam)
    {
        using Class = typename MemberOf<decltype(Handler)>::Class;
        (static_cast<Class&>(pump).*Handler)(wParam, lParam);
    }

    bool DispatchOwn(UINotification& msg);
    void Run(const MessageEntry& entry, UINotification& msg);

    std::map<std::wstring, CNotifyPump*> m_virtualWindows;  // folded names
};

}  // namespace SkinUI
