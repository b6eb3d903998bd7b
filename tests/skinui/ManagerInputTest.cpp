// The manager's message handling without any window: mouse, keyboard and
// timer messages handed to HandleWindowMessage / PreTranslate by hand, as
// a window procedure would, checked on the controls' states and the
// notifications. Controls that disappear in the middle must leave nothing
// dangling (run under the address sanitizer to see it fail).
#include "skinui/builder/SkinBuilder.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/manager/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <tuple>

using namespace SkinUI;

namespace {

// Keeps each notification twice: as a "type:sender" text for quick comparison, and as a full copy
// so tests can read wParam and other fields. The optional hook then lets a test act in the middle
// of a delivery, for example by removing controls or replacing the tree.
struct Recorder : INotifyUI {
    std::vector<std::wstring> seen;  // "type:sender"
    std::vector<UINotification> all;
    std::function<void(UINotification&)> onNotify;
    void Notify(UINotification& msg) override
    {
        // A notification without a sender is recorded with an empty name, so its entry ends in the
        // colon.
        seen.push_back(msg.type + L":" + (msg.sender ? msg.sender->GetName() : L""));
        all.push_back(msg);
        // The hook runs after recording, so an entry is stored even when the hook tears down the
        // sender.
        if (onNotify) onNotify(msg);
    }
    // Counts exact matches only, for example Count(L"click:a") ignores "click:b" and
    // "mouseenter:a".
    size_t Count(const std::wstring& entry) const
    {
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), entry));
    }
};

class ManagerInput : public ::testing::Test {
public:  // the case tables drive the fixture from lambdas
    // Each call makes a new manager, and the reset destroys the previous one, so table cases that
    // rebuild start with no hover, focus, timers or queue left over. The recorder is a fixture
    // member that outlives rebuilds and is added to each new manager.
    void Build(const std::wstring& body, int w = 300, int h = 100)
    {
        manager = std::make_unique<CUIManager>();
        manager->Init(nullptr, L"input");
        CSkinBuilder builder;
        const std::wstring xml =
            L"<Window size=\"" + std::to_wstring(w) + L"," + std::to_wstring(h) + L"\">" + body + L"</Window>";
        // The body is wrapped in a Window sized w by h, so with kRow and the default 300 wide, the
        // three 100-wide children sit side by side.
        CControlUI* root = builder.Create(xml, {}, nullptr, manager.get());
        ASSERT_TRUE(root);
        ASSERT_TRUE(manager->AttachRoot(root));
        // The first paint lays the tree out; without it every hit test would miss. The coordinates
        // in these tests rely on that layout: x 10 falls on "a", 150 on "b" and 250 on the label
        // "c".
        ASSERT_TRUE(manager->Paint());
        // The notifier is added only after the first paint and both logs are cleared, so nothing
        // from building or the first paint shows up in a test's expectations.
        manager->AddNotifier(&recorder);
        recorder.seen.clear();
        recorder.all.clear();
    }
    // Only the window-procedure result is returned; whether the manager handled the message is
    // dropped.
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        intptr_t result = 0;
        manager->HandleWindowMessage(message, wParam, lParam, result);
        return result;
    }
    // The point goes into lParam the way a window procedure receives it; wParam is 0, so no button
    // flags accompany the move.
    void Mouse(uint32_t message, int x, int y) { Send(message, 0, platform::MakeLParam(x, y)); }
    CControlUI* Find(const wchar_t* name) { return manager->FindControlByName(name); }
    // The cast is unchecked, so this is only used with names of Button elements.
    CButtonUI* Button(const wchar_t* name) { return static_cast<CButtonUI*>(Find(name)); }
    CContainerUI* Root() { return static_cast<CContainerUI*>(manager->GetRoot()); }

    std::unique_ptr<CUIManager> manager;
    Recorder recorder;
};

// Two 100-wide buttons and a 100-wide label in one row, which fills the default 300-wide window.
const wchar_t* kRow =
    L"<HorizontalLayout name=\"root\">"
    L"<Button name=\"a\" width=\"100\"/><Button name=\"b\" width=\"100\"/>"
    L"<Label name=\"c\" width=\"100\"/></HorizontalLayout>";

// A click needs the press and the release on the same button; the pointer may leave and come back
// in between.
TEST_F(ManagerInput, ClickIsPressAndReleaseInsideTheSameButton)
{
    Build(kRow);
    struct Case {
        const char* what;
        std::vector<std::tuple<uint32_t, int, int>> messages;
        size_t clicksOnA;
    };
    // All cases share one manager, so each must end with the button released; the capture and
    // pressed checks below catch any state that carries over into the next case.
    const Case cases[] = {
        {"down and up inside", {{WM_LBUTTONDOWN, 10, 10}, {WM_LBUTTONUP, 20, 10}}, 1},
        {"released over another button",
         {{WM_LBUTTONDOWN, 10, 10}, {WM_MOUSEMOVE, 150, 10}, {WM_LBUTTONUP, 150, 10}},
         0},
        {"out and back in",
         {{WM_LBUTTONDOWN, 10, 10}, {WM_MOUSEMOVE, 250, 10}, {WM_MOUSEMOVE, 30, 10}, {WM_LBUTTONUP, 30, 10}},
         1},
        {"pressed elsewhere, released on it", {{WM_LBUTTONDOWN, 150, 10}, {WM_LBUTTONUP, 10, 10}}, 0},
    };
    for (const Case& c : cases) {
        // Only the text log is cleared, because Count reads nothing else.
        recorder.seen.clear();
        for (auto [message, x, y] : c.messages) Mouse(message, x, y);
        EXPECT_EQ(recorder.Count(L"click:a"), c.clicksOnA) << c.what;
        EXPECT_EQ(recorder.Count(L"click:b"), 0u) << c.what;
        // After every release, whether it lands inside or outside, the capture and the pressed
        // control must be gone.
        EXPECT_FALSE(manager->IsMouseCaptured()) << c.what;
        EXPECT_EQ(manager->GetPressedControl(), nullptr) << c.what;
    }
}

TEST_F(ManagerInput, HoverFollowsThePointerUnlessAButtonIsHeld)
{
    Build(kRow);
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(manager->GetHoverControl(), Find(L"a"));
    // The press captures the mouse, so the next move over "b" does not move the hover and "a"
    // stays hot.
    Mouse(WM_LBUTTONDOWN, 10, 10);
    Mouse(WM_MOUSEMOVE, 150, 10);
    EXPECT_EQ(manager->GetHoverControl(), Find(L"a")) << "captured: hover stays";
    EXPECT_TRUE(Button(L"a")->GetButtonState() & UISTATE_HOT);
    Mouse(WM_LBUTTONUP, 150, 10);
    // Only after the release does a move hit-test again, and the hover passes to "b".
    Mouse(WM_MOUSEMOVE, 151, 10);
    EXPECT_EQ(manager->GetHoverControl(), Find(L"b"));
    // The press also focused "a". No click appears because the release happened over "b".
    EXPECT_EQ(recorder.seen,
              (std::vector<std::wstring>{L"mouseenter:a", L"setfocus:a", L"mouseleave:a", L"mouseenter:b"}));
}

// The label floats over the right half of the button, so points at x 50–100 hit the label, but the
// button still counts as under the pointer there.
TEST_F(ManagerInput, AButtonUnderAFloatingNeighbourStaysHotUntilThePointerLeavesIt)
{
    Build(
        L"<Container name=\"root\"><Button name=\"btn\" float=\"true\" pos=\"0,0,100,40\"/>"
        L"<Label name=\"over\" float=\"true\" pos=\"50,0,100,40\"/></Container>");
    struct Step {
        int x, y;
        const wchar_t* hover;
        bool hot;
    };
    // At x 60 the hover is the label, yet the button stays hot. Only at (200,80), outside both,
    // does hover fall to the root and the button lose its hot state.
    const Step steps[] = {
        {10, 10, L"btn", true},  {60, 10, L"over", true},    // still inside the button: it keeps listening
        {20, 10, L"btn", true},                              // back: no second "mouseenter"
        {60, 10, L"over", true}, {200, 80, L"root", false},  // out of both: the listener gets its mouse-leave
    };
    for (const Step& step : steps) {
        Mouse(WM_MOUSEMOVE, step.x, step.y);
        // The root covers the whole window, so every step has some hover control.
        ASSERT_TRUE(manager->GetHoverControl());
        EXPECT_EQ(manager->GetHoverControl()->GetName(), step.hover) << step.x << "," << step.y;
        EXPECT_EQ((Button(L"btn")->GetButtonState() & UISTATE_HOT) != 0, step.hot) << step.x << "," << step.y;
    }
    // Crossing back and forth over the label produces exactly one enter/leave pair for the button
    // and none for the label.
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"mouseenter:btn", L"mouseleave:btn"}));
}

// Each case puts "a" into one kind of use and then removes it. The checks then drive every path
// that could still reach it, so under the address sanitizer a stale pointer shows up as a
// use-after-free.
TEST_F(ManagerInput, ControlsRemovedWhileInUseAreForgotten)
{
    struct Case {
        const char* what;
        std::function<void(ManagerInput&)> before;  // puts the button "a" in use
    };
    const Case cases[] = {
        {"hovered", [](ManagerInput& t) { t.Mouse(WM_MOUSEMOVE, 10, 10); }},
        {"pressed", [](ManagerInput& t) { t.Mouse(WM_LBUTTONDOWN, 10, 10); }},
        {"focused and key control",
         [](ManagerInput& t) {
             t.manager->SetFocus(t.Find(L"a"));
             // The key-down makes "a" the control that will receive the matching key-up, which is
             // sent again after the removal.
             t.Send(WM_KEYDOWN, VK_SHIFT);
         }},
        {"timer running", [](ManagerInput& t) { t.manager->SetTimer(t.Find(L"a"), 5, 100); }},
        {"notification queued",
         [](ManagerInput& t) { t.manager->SendNotification(t.Find(L"a"), L"later", 0, 0, true); }},
        {"post-paint", [](ManagerInput& t) { t.manager->AddPostPaint(t.Find(L"a")); }},
    };
    for (const Case& c : cases) {
        // A fresh manager per case keeps one case's timers and queue out of the next.
        Build(kRow);
        c.before(*this);
        recorder.seen.clear();
        // Remove with no second argument destroys the control, as the trailing comment and the
        // name-map test show.
        ASSERT_TRUE(Root()->Remove(Find(L"a")));  // destroys it
        EXPECT_EQ(manager->GetHoverControl(), nullptr) << c.what;
        EXPECT_EQ(manager->GetPressedControl(), nullptr) << c.what;
        EXPECT_EQ(manager->GetFocus(), nullptr) << c.what;
        EXPECT_FALSE(manager->IsMouseCaptured()) << c.what;
        // Everything that could still reach it.
        ASSERT_TRUE(manager->Paint()) << c.what;
        Mouse(WM_MOUSEMOVE, 10, 10);
        Mouse(WM_LBUTTONUP, 10, 10);
        Send(WM_KEYUP, VK_SHIFT);
        // 17 is the first system id a fresh manager hands out, so this is the id of the timer set
        // on "a" in the timer case.
        Send(WM_TIMER, 17);
        manager->ProcessAsyncNotifications();
        // The queued "later" must be dropped along with its sender, not delivered after it is
        // gone.
        for (const auto& n : recorder.all) EXPECT_NE(n.type, L"later") << c.what;
        EXPECT_EQ(recorder.Count(L"click:a"), 0u) << c.what;
        // With "a" gone, the paint above laid "b" out from x 0, so the move to (10,10) now lands
        // on it.
        EXPECT_EQ(manager->GetHoverControl(), Find(L"b")) << c.what << ": the row moved up under the pointer";
    }
}

// With true as its second argument, Remove hands the subtree back without destroying it. The
// manager must still forget the pressed child inside it and its names before the test deletes it.
TEST_F(ManagerInput, ASubtreeTakenOutWithoutDestroyingIsForgottenToo)
{
    Build(
        L"<HorizontalLayout name=\"root\"><HorizontalLayout name=\"box\" width=\"200\">"
        L"<Button name=\"inner\" width=\"100\"/></HorizontalLayout><Button name=\"b\"/></HorizontalLayout>");
    Mouse(WM_LBUTTONDOWN, 10, 10);
    ASSERT_EQ(manager->GetPressedControl(), Find(L"inner"));
    CControlUI* box = Find(L"box");
    // The pressed control is "inner", a child of "box", so the manager has to clear pointers into
    // the whole subtree, not only to the removed node.
    ASSERT_TRUE(Root()->Remove(box, true));
    EXPECT_EQ(manager->GetPressedControl(), nullptr);
    EXPECT_EQ(manager->GetHoverControl(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->FindControlByName(L"inner"), nullptr);
    // The subtree is deleted only after the checks, and the release and move below must not touch
    // it.
    delete box;
    ASSERT_TRUE(manager->Paint());
    Mouse(WM_LBUTTONUP, 10, 10);
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(manager->GetHoverControl(), Find(L"b"));
}

// A click handler replaces the whole tree while the click is still being delivered. Nothing tied
// to the old tree may arrive afterwards.
TEST_F(ManagerInput, TreeReplacedByAClickHandlerGetsNothingMore)
{
    Build(kRow);
    bool replaced = false;
    recorder.onNotify = [&](UINotification& msg) {
        // The flag makes the replacement happen only once, on the first click.
        if (msg.type != L"click" || replaced) return;
        replaced = true;
        CSkinBuilder builder;
        CControlUI* fresh = builder.Create(
            L"<Window><HorizontalLayout name=\"root2\"><Button name=\"x\"/>"
            L"</HorizontalLayout></Window>",
            {}, nullptr, manager.get());
        ASSERT_TRUE(fresh);
        // A queued notification for the old sender is made just before the swap, so the swap has
        // to drop it.
        manager->SendNotification(msg.sender, L"stale", 0, 0, true);
        manager->AttachRoot(fresh);
    };
    Mouse(WM_MOUSEMOVE, 10, 10);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    // Set while the button is held, so that a live timer on "a" exists at the moment of
    // replacement.
    manager->SetTimer(Find(L"a"), 1, 50);
    // This release completes the click on "a", which runs the hook above.
    Mouse(WM_LBUTTONUP, 10, 10);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(manager->GetHoverControl(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->FindControlByName(L"a"), nullptr);
    EXPECT_EQ(manager->PendingAsyncNotifications(), 0u) << "the old tree's queue is dropped";
    // This message carries the id of the timer set on "a", which must now stay silent.
    Send(WM_TIMER, 17);
    manager->ProcessAsyncNotifications();  // deletes the old tree
    // Paints the new tree so the move below can hit-test it.
    ASSERT_TRUE(manager->Paint());
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(manager->GetHoverControl(), Find(L"x"));
    for (const auto& entry : recorder.seen) {
        EXPECT_NE(entry, L"stale:a");
        EXPECT_NE(entry, L"timer:a");
    }
}

TEST_F(ManagerInput, TimerMessagesReachTheirControlAsTimerNotifications)
{
    Build(kRow);
    CControlUI* a = Find(L"a");
    CControlUI* b = Find(L"b");
    // System ids are given out in call order across controls, as the trailing comments show.
    ASSERT_TRUE(manager->SetTimer(a, 7, 100));  // system id 17
    ASSERT_TRUE(manager->SetTimer(b, 7, 100));  // 18
    ASSERT_TRUE(manager->SetTimer(a, 8, 100));  // 19
    struct Case {
        uintptr_t systemId;
        const wchar_t* expected;  // null: nothing
        uintptr_t id;
    };
    // Id 20 was never assigned, so it must produce nothing. The other cases map back to the right
    // control.
    const Case cases[] = {{17, L"timer:a", 7}, {18, L"timer:b", 7}, {19, L"timer:a", 8}, {20, nullptr, 0}};
    for (const Case& c : cases) {
        recorder.seen.clear();
        recorder.all.clear();
        Send(WM_TIMER, c.systemId);
        if (!c.expected) {
            EXPECT_TRUE(recorder.seen.empty()) << c.systemId;
            continue;
        }
        ASSERT_EQ(recorder.seen.size(), 1u) << c.systemId;
        EXPECT_EQ(recorder.seen[0], c.expected);
        // wParam carries the control's own timer id (7 or 8), not the system id.
        EXPECT_EQ(recorder.all[0].wParam, c.id);
    }
    manager->KillTimer(a, 7);
    recorder.seen.clear();
    Send(WM_TIMER, 17);
    EXPECT_TRUE(recorder.seen.empty()) << "a killed timer is silent";
    // The one-argument form removes all of "a"'s remaining timers.
    manager->KillTimer(a);
    EXPECT_EQ(manager->GetTimerSystemId(a, 8), -1);
    ASSERT_TRUE(manager->SetTimer(a, 7, 100));
    // After KillTimer(control), a new timer takes the next unused id, 20, instead of 17. Compare
    // this with KillTimer(control, id) in the manager tests, where the old id comes back.
    EXPECT_EQ(manager->GetTimerSystemId(a, 7), 20) << "records removed with KillTimer(control) are not reused";
}

TEST_F(ManagerInput, AsyncNotificationsFromAnotherThreadArriveInOrderWithOneWakeUp)
{
    Build(kRow);
    CControlUI* a = Find(L"a");
    // The worker only queues. Joining before any delivery guarantees all 200 are waiting before
    // the UI thread runs.
    std::thread worker([&] {
        // Without the sixth argument used in the coalescing test, each entry stays separate, so
        // all 200 must come through in order.
        for (uintptr_t i = 0; i < 200; ++i) manager->SendNotification(a, L"step", i, 0, true);
    });
    worker.join();
    EXPECT_TRUE(recorder.all.empty());
    // One wake-up message delivers the whole queue.
    Send(kAsyncNotifyMessage);
    ASSERT_EQ(recorder.all.size(), 200u);
    for (uintptr_t i = 0; i < 200; ++i) EXPECT_EQ(recorder.all[i].wParam, i);
}

// A handler that removes a control during asynchronous delivery must stop that control's queued
// entries. Entries it queues itself wait for the next pass.
TEST_F(ManagerInput, AsyncDeliveryStopsForWhatAHandlerRemoved)
{
    Build(kRow);
    CControlUI* a = Find(L"a");
    CControlUI* b = Find(L"b");
    recorder.onNotify = [&](UINotification& msg) {
        if (msg.type == L"first") {
            // This destroys "b" while "for-b" is still queued, so "for-b" must be skipped.
            Root()->Remove(Find(L"b"));
            manager->SendNotification(Find(L"a"), L"queued-while-delivering", 0, 0, true);
        }
    };
    manager->SendNotification(a, L"first", 0, 0, true);
    manager->SendNotification(b, L"for-b", 0, 0, true);
    manager->SendNotification(a, L"second", 0, 0, true);
    Send(kAsyncNotifyMessage);
    // "second:a" is still delivered in this pass, after the skipped "for-b".
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"first:a", L"second:a"}));
    Send(kAsyncNotifyMessage);
    EXPECT_EQ(recorder.seen.back(), L"queued-while-delivering:a") << "waits for the next pass";
}

// Tab skips the label and the hidden, disabled and keyboard="false" buttons, finds "b" inside the
// nested layout, and wraps from "c" back to "a". Going back from "a" wraps to "c".
TEST_F(ManagerInput, TabMovesAlongFocusableButtonsInTreeOrder)
{
    Build(
        L"<HorizontalLayout name=\"root\"><Button name=\"a\" width=\"40\"/><Label name=\"l\" width=\"40\"/>"
        L"<Button name=\"hidden\" visible=\"false\"/><Button name=\"off\" enabled=\"false\" width=\"40\"/>"
        L"<Button name=\"nokeys\" keyboard=\"false\" width=\"40\"/>"
        L"<VerticalLayout width=\"40\"><Button name=\"b\"/></VerticalLayout><Button name=\"c\" width=\"40\"/>"
        L"</HorizontalLayout>");
    struct Step {
        bool forward;
        const wchar_t* focus;
    };
    const Step steps[] = {{true, L"a"}, {true, L"b"}, {true, L"c"}, {true, L"a"}, {false, L"c"}, {false, L"b"}};
    for (const Step& step : steps) {
        // Forward steps go through PreTranslate, which reports Tab as consumed. Backward steps
        // call SetNextTabControl(false) directly.
        if (step.forward) EXPECT_TRUE(manager->PreTranslate(WM_KEYDOWN, VK_TAB, 0)) << "Tab is consumed";
        else manager->SetNextTabControl(false);
        ASSERT_TRUE(manager->GetFocus());
        EXPECT_EQ(manager->GetFocus()->GetName(), step.focus);
    }
    // Return is not a navigation key, so PreTranslate leaves it to the window.
    EXPECT_FALSE(manager->PreTranslate(WM_KEYDOWN, VK_RETURN, 0));
}

// Shortcut characters arrive as WM_SYSCHAR. A match is clicked and focused, and the return value
// tells whether it was consumed.
TEST_F(ManagerInput, ShortcutsFocusAndActivate)
{
    Build(
        L"<HorizontalLayout name=\"root\"><Button name=\"target\" width=\"40\"/>"
        L"<Label name=\"caption\" shortcut=\"n\" width=\"40\"/>"
        L"<Button name=\"save\" shortcut=\"S\" width=\"40\"/>"
        L"<Button name=\"off\" shortcut=\"x\" enabled=\"false\" width=\"40\"/></HorizontalLayout>");
    struct Case {
        wchar_t character;
        bool consumed;
        const wchar_t* clicked;
    };
    const Case cases[] = {
        {L's', true, L"save"},    // case does not matter
        {L'N', true, L"target"},  // a label hands it to the next control visited (the one before it)
        {L'x', false, nullptr},   // disabled controls are not searched
        {L'q', false, nullptr},
    };
    for (const Case& c : cases) {
        recorder.seen.clear();
        EXPECT_EQ(manager->PreTranslate(WM_SYSCHAR, c.character, 0), c.consumed) << char(c.character);
        if (!c.clicked) {
            // When nothing should fire, neither of the two enabled targets may get a click.
            EXPECT_EQ(recorder.Count(L"click:save") + recorder.Count(L"click:target"), 0u) << char(c.character);
            continue;
        }
        EXPECT_EQ(recorder.Count(std::wstring(L"click:") + c.clicked), 1u) << char(c.character);
        EXPECT_EQ(manager->GetFocus(), Find(c.clicked));
    }
}

TEST_F(ManagerInput, KeysGoToTheFocusedControlAndKeyUpToTheOneThatGotTheKeyDown)
{
    Build(kRow);
    std::vector<std::pair<std::wstring, int>> keyEvents;  // receiver, event type
    // Each button gets a hook that logs only key-down, key-up and character events; returning true
    // lets every event continue.
    for (const wchar_t* name : {L"a", L"b"}) {
        CControlUI* control = Find(name);
        // The control pointer is captured by value so each hook logs its own name. The log itself
        // is captured by reference.
        control->OnEventHooks.push_back([&keyEvents, control](TEventUI& e) {
            if (e.type == UIEVENT_KEYDOWN || e.type == UIEVENT_KEYUP || e.type == UIEVENT_CHAR)
                keyEvents.emplace_back(control->GetName(), e.type);
            return true;
        });
    }
    // With no focused control, the key-down reaches no control.
    Send(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(keyEvents.empty()) << "no focus, no key events";
    manager->SetFocus(Find(L"a"));
    recorder.seen.clear();
    Send(WM_KEYDOWN, VK_SPACE);
    Send(WM_CHAR, L' ');
    // The click comes from the Space key-down and character reaching the focused button.
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"click:a"})) << "Space activates the focused button";
    // Focus moves to "b" between key-down and key-up. The first key-up still goes to "a", and the
    // second reaches neither button.
    manager->SetFocus(Find(L"b"));
    Send(WM_KEYUP, VK_SPACE);
    Send(WM_KEYUP, VK_SPACE);
    using E = std::pair<std::wstring, int>;
    EXPECT_EQ(keyEvents, (std::vector<E>{{L"a", UIEVENT_KEYDOWN}, {L"a", UIEVENT_CHAR}, {L"a", UIEVENT_KEYUP}}))
        << "key-up goes to the control that got the key-down, once";
}

TEST_F(ManagerInput, CloseEndsHoverAndPressAndClearsTheFocus)
{
    Build(kRow);
    Mouse(WM_MOUSEMOVE, 150, 10);
    Mouse(WM_LBUTTONDOWN, 150, 10);
    // While the mouse is captured, hover stays on "b" even though the pointer is over the label.
    Mouse(WM_MOUSEMOVE, 250, 10);  // pressed b, pointer outside it
    recorder.seen.clear();
    Send(WM_CLOSE);
    // Close ends hover and focus with one notification each. The pending press produces no click.
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"mouseleave:b", L"killfocus:b"}));
    EXPECT_EQ(Button(L"b")->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetHoverControl(), nullptr);
    EXPECT_FALSE(manager->IsMouseCaptured());
}

// A filter sees a message before the manager. When it sets handled, its return value becomes the
// result and the manager does nothing more with that message.
TEST_F(ManagerInput, MessageFiltersComeFirst)
{
    Build(kRow);
    struct Swallow : IMessageFilterUI {
        uint32_t what;
        int calls = 0;
        // Every call is counted; handled is set only for the chosen message, and 42 is always
        // returned.
        intptr_t FilterMessage(uint32_t message, uintptr_t, intptr_t, bool& handled) override
        {
            ++calls;
            handled = message == what;
            return 42;
        }
    } filter;
    filter.what = WM_LBUTTONDOWN;
    manager->AddMessageFilter(&filter);
    intptr_t result = 0;
    // The press is swallowed: the result comes from the filter and no control is pressed.
    EXPECT_TRUE(manager->HandleWindowMessage(WM_LBUTTONDOWN, 0, platform::MakeLParam(10, 10), result));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(manager->GetPressedControl(), nullptr);
    EXPECT_EQ(manager->GetLastMousePos(), (UIPoint{10, 10})) << "the position is recorded before the filters";
    manager->RemoveMessageFilter(&filter);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(manager->GetPressedControl(), Find(L"a"));
    // One call in total, because the filter was removed before the second press.
    EXPECT_EQ(filter.calls, 1);
    // With no filter left, the manager answers this message itself with 1.
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
}

}  // namespace
