// Message maps: which handler a notification reaches.
#include "skinui/core/ControlUI.h"
#include "skinui/window/NotifyPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SkinUI;

// Records, in order, which of its handlers a dispatch reached, so each test can compare the whole
// sequence against what it expects.
class BasePump : public CNotifyPump {
public:
    // One entry per handler call, in call order; comparing the whole vector catches both a missed
    // dispatch and a second handler running for the same notification.
    std::vector<std::string> calls;

    static const MessageEntry kMessageEntries[];
    static const MessageMap kMessageMap;
    // Dispatch starts from the map this virtual returns, so a DerivedPump, which overrides it
    // again, is searched from its own map first.
    const MessageMap* GetMessageMap() const override { return &kMessageMap; }

protected:
    void OnAnyClick(UINotification&) { calls.push_back("base:any click"); }
    void OnOkClick(UINotification&) { calls.push_back("base:ok click"); }
    void OnTimer(uintptr_t wParam, intptr_t lParam)
    {
        calls.push_back("base:timer " + std::to_string(wParam) + "," + std::to_string(lParam));
    }
};

// An empty sender name makes an entry a catch-all for that type; "okBtn" restricts the second
// click entry to that sender, and the first test expects it to win over any catch-all.
const CNotifyPump::MessageEntry BasePump::kMessageEntries[] = {
    OnNotification<&BasePump::OnAnyClick>(L"click", L""),
    OnNotification<&BasePump::OnOkClick>(L"click", L"okBtn"),
    OnParameters<&BasePump::OnTimer>(L"timer", L""),
};
// The first member points to the parent map, here CNotifyPump's own, forming the chain that
// dispatch walks from the most derived map toward the root.
const CNotifyPump::MessageMap BasePump::kMessageMap{&CNotifyPump::kMessageMap, BasePump::kMessageEntries};

// Derives from a second base first, so the pump part sits at an offset
// inside the object: the handlers must still get the right object.
struct Padding {
    virtual ~Padding() = default;
    char bytes[24] = {};
};

// Padding comes first, so the BasePump part has a nonzero offset inside the object and the base
// class handlers only log correctly if they are called on the adjusted pointer.
class DerivedPump : public Padding, public BasePump {
public:
    static const MessageEntry kMessageEntries[];
    static const MessageMap kMessageMap;
    const MessageMap* GetMessageMap() const override { return &kMessageMap; }

protected:
    void OnAnyClickHere(UINotification& msg) { calls.push_back("derived:any click " + Name(msg)); }
    void OnCancel(UINotification&) { calls.push_back("derived:cancel"); }
    // The parameters are unnamed because the test only checks that this parameter handler was
    // chosen for "agree", not its values.
    void OnChanged(uintptr_t, intptr_t) { calls.push_back("derived:selectchanged"); }

private:
    // Gives an empty string when there is no sender; otherwise it casts each wide character to
    // char, which leaves the test's ASCII names unchanged.
    static std::string Name(const UINotification& msg)
    {
        std::string out;
        if (!msg.sender) return out;
        for (wchar_t c : msg.sender->GetName()) out += static_cast<char>(c);
        return out;
    }
};

const CNotifyPump::MessageEntry DerivedPump::kMessageEntries[] = {
    OnNotification<&DerivedPump::OnAnyClickHere>(L"click", L""),
    OnNotification<&DerivedPump::OnCancel>(L"click", L"cancelBtn"),
    OnParameters<&DerivedPump::OnChanged>(L"selectchanged", L"agree"),
};
// Chained to BasePump's map, so "timer" and the "okBtn" click, which have no entry here, are found
// in the base.
const CNotifyPump::MessageMap DerivedPump::kMessageMap{&BasePump::kMessageMap, DerivedPump::kMessageEntries};

// One row of input; virtualWnd is empty in every row of the first test, so dispatch runs on the
// pump itself.
struct Sent {
    std::wstring type;
    std::wstring sender;
    std::wstring virtualWnd;
};

TEST(NotifyPump, DispatchFollowsTheChainAndPrefersTheSendersName)
{
    struct Case {
        Sent sent;
        bool handled;
        std::vector<std::string> calls;
    };
    // Each row gives the return value expected from DispatchNotification and the exact list of
    // handlers it must call.
    const Case cases[] = {
        // The derived catch-all wins over the base's catch-all...
        {{L"click", L"someBtn", L""}, true, {"derived:any click someBtn"}},
        // ...but an entry naming the sender wins even from the base class.
        {{L"click", L"okBtn", L""}, true, {"base:ok click"}},
        {{L"click", L"cancelBtn", L""}, true, {"derived:cancel"}},
        // Parameter handlers get wParam and lParam; entries chain to the base.
        {{L"timer", L"anything", L""}, true, {"base:timer 7,-3"}},
        {{L"selectchanged", L"agree", L""}, true, {"derived:selectchanged"}},
        // A name that matches nothing, a type nobody handles.
        {{L"selectchanged", L"other", L""}, false, {}},
        {{L"textchanged", L"okBtn", L""}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent.type.begin(), c.sent.type.end()) + " from " +
                     std::string(c.sent.sender.begin(), c.sent.sender.end()));
        // A fresh pump and sender for every row, so calls starts empty and no row sees another
        // row's log.
        DerivedPump pump;
        CControlUI sender;
        sender.SetName(c.sent.sender);
        UINotification msg;
        msg.type = c.sent.type;
        msg.sender = &sender;
        // Fixed values reach every row; only the timer row's handler prints them, as "7,-3".
        msg.wParam = 7;
        msg.lParam = -3;
        EXPECT_EQ(pump.DispatchNotification(msg), c.handled);
        EXPECT_EQ(pump.calls, c.calls);
    }
}

TEST(NotifyPump, VirtualWindowsAnswerFirstAndByNameIgnoringCase)
{
    DerivedPump window;
    BasePump page;
    ASSERT_TRUE(window.AddVirtualWindow(L"SetupPage", &page));
    // Names are compared ignoring case, so "setuppage" counts as a duplicate of "SetupPage"; the
    // next line shows a null window is refused too.
    EXPECT_FALSE(window.AddVirtualWindow(L"setuppage", &page));  // the name is taken
    EXPECT_FALSE(window.AddVirtualWindow(L"other", nullptr));

    CControlUI sender;
    sender.SetName(L"someBtn");
    UINotification msg;
    msg.type = L"click";
    msg.sender = &sender;
    // This matches the name registered as "SetupPage" despite the different case.
    msg.virtualWnd = L"SETUPPAGE";
    EXPECT_TRUE(window.DispatchNotification(msg));
    EXPECT_EQ(page.calls, std::vector<std::string>{"base:any click"});
    // The virtual window handled the click, so the window's own catch-all never ran.
    EXPECT_TRUE(window.calls.empty());

    // What the virtual window does not handle falls back to the window.
    msg.type = L"selectchanged";
    sender.SetName(L"agree");
    // BasePump has no "selectchanged" entry, so the page leaves it unhandled and the window's own
    // "agree" entry answers.
    EXPECT_TRUE(window.DispatchNotification(msg));
    EXPECT_EQ(window.calls, std::vector<std::string>{"derived:selectchanged"});

    // Removed: the window answers itself.
    EXPECT_TRUE(window.RemoveVirtualWindow(L"setupPage"));
    // A second removal of the same name reports false because nothing is registered under it any
    // more.
    EXPECT_FALSE(window.RemoveVirtualWindow(L"setupPage"));
    msg.type = L"click";
    sender.SetName(L"someBtn");
    // Both logs are cleared so the next check shows only who answered after the removal.
    page.calls.clear();
    window.calls.clear();
    EXPECT_TRUE(window.DispatchNotification(msg));
    EXPECT_TRUE(page.calls.empty());
    EXPECT_EQ(window.calls, std::vector<std::string>{"derived:any click someBtn"});
}

TEST(NotifyPump, NotificationWithoutSenderReachesOnlyCatchAllEntries)
{
    DerivedPump pump;
    UINotification msg;
    msg.type = L"click";
    EXPECT_TRUE(pump.DispatchNotification(msg));
    ASSERT_EQ(pump.calls.size(), 1u);
    // rfind with position 0 tests for a prefix; with no sender, Name returns an empty string, and
    // the base's "okBtn" entry cannot match.
    EXPECT_EQ(pump.calls[0].rfind("derived:any click", 0), 0u);
}

}  // namespace
