// A button's reaction to the window host's input events, fed by hand.
#include "FakeManager.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/CheckBoxUI.h"

#include <gtest/gtest.h>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

TEventUI Event(int type, int x, int y)
{
    TEventUI event;
    event.type = type;
    event.mouse = {x, y};
    return event;
}

int Clicks(const FakeManager& m)
{
    return static_cast<int>(std::count_if(m.sent.begin(), m.sent.end(), [](const auto& s) { return s.type == L"click"; }));
}

TEST(ButtonEvents, ClickOnlyWhenReleasedInside)
{
    struct Case {
        const char* what;
        std::vector<TEventUI> events;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {Event(UIEVENT_BUTTONDOWN, 5, 5), Event(UIEVENT_BUTTONUP, 6, 6)}, 1},
        {"release outside", {Event(UIEVENT_BUTTONDOWN, 5, 5), Event(UIEVENT_MOUSEMOVE, 50, 5), Event(UIEVENT_BUTTONUP, 50, 5)}, 0},
        {"back inside before release",
         {Event(UIEVENT_BUTTONDOWN, 5, 5), Event(UIEVENT_MOUSEMOVE, 50, 5), Event(UIEVENT_MOUSEMOVE, 5, 5),
          Event(UIEVENT_BUTTONUP, 5, 5)},
         1},
        {"release without press", {Event(UIEVENT_BUTTONUP, 5, 5)}, 0},
    };
    for (const Case& c : cases) {
        FakeManager manager;
        CButtonUI button;
        button.SetManager(&manager, nullptr, false);
        button.SetPos({0, 0, 20, 20});
        for (TEventUI event : c.events) button.Event(event);
        EXPECT_EQ(Clicks(manager), c.clicks) << c.what;
        EXPECT_EQ(button.GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u) << c.what;
    }
}

TEST(ButtonEvents, HotStateKeysAndDisabled)
{
    FakeManager manager;
    CButtonUI button;
    button.SetManager(&manager, nullptr, false);
    button.SetPos({0, 0, 20, 20});
    TEventUI enter = Event(UIEVENT_MOUSEENTER, 5, 5);
    button.Event(enter);
    EXPECT_TRUE(button.GetButtonState() & UISTATE_HOT);
    TEventUI leave = Event(UIEVENT_MOUSELEAVE, 30, 5);
    button.Event(leave);
    EXPECT_FALSE(button.GetButtonState() & UISTATE_HOT);
    ASSERT_EQ(manager.sent.size(), 2u);
    EXPECT_EQ(manager.sent[0].type, L"mouseenter");
    EXPECT_EQ(manager.sent[1].type, L"mouseleave");

    TEventUI space = Event(UIEVENT_KEYDOWN, 0, 0);
    space.key = L' ';
    button.Event(space);
    EXPECT_EQ(Clicks(manager), 1) << "Space activates";

    button.SetEnabled(false);
    TEventUI down = Event(UIEVENT_BUTTONDOWN, 5, 5), up = Event(UIEVENT_BUTTONUP, 5, 5);
    button.Event(down);
    button.Event(up);
    EXPECT_EQ(Clicks(manager), 1) << "a disabled button does not click";
}

TEST(ButtonEvents, CheckBoxClickTogglesWithClickThenSelectChanged)
{
    FakeManager manager;
    CCheckBoxUI box;
    box.SetManager(&manager, nullptr, false);
    box.SetPos({0, 0, 20, 20});
    TEventUI down = Event(UIEVENT_BUTTONDOWN, 5, 5), up = Event(UIEVENT_BUTTONUP, 5, 5);
    box.Event(down);
    box.Event(up);
    EXPECT_TRUE(box.IsSelected());
    ASSERT_EQ(manager.sent.size(), 2u);
    EXPECT_EQ(manager.sent[0].type, L"click");
    EXPECT_EQ(manager.sent[1].type, L"selectchanged");
}

}  // namespace
