// A button's reaction to the window host's input events, fed by hand.
#include "FakeManager.h"
#include "TestSupport.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/CheckBoxUI.h"
#include "skinui/controls/EditUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/render/ImageDecoder.h"

#include <gtest/gtest.h>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// Builds an input event that sets only its type and mouse point. Callers that need a key or a
// wParam set it afterwards, as the space and fade-timer events do.
TEventUI Event(int type, int x, int y)
{
    TEventUI event;
    event.type = type;
    event.mouse = {x, y};
    return event;
}

// Counts only the "click" notifications in the fake manager's sent list. Other notification types,
// such as mouseenter or selectchanged, are ignored.
int Clicks(const FakeManager& m)
{
    return static_cast<int>(
        std::count_if(m.sent.begin(), m.sent.end(), [](const auto& s) { return s.type == L"click"; }));
}

// Each case gets a fresh manager and button, so click counts never carry over between cases. The
// button covers (0,0)-(20,20), so x = 50 is outside it. Whether or not a click fired, no sequence
// may leave the pushed or captured bit set.
TEST(ButtonEvents, ClickOnlyWhenReleasedInside)
{
    struct Case {
        const char* what;
        std::vector<TEventUI> events;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {Event(UIEVENT_BUTTONDOWN, 5, 5), Event(UIEVENT_BUTTONUP, 6, 6)}, 1},
        {"release outside",
         {Event(UIEVENT_BUTTONDOWN, 5, 5), Event(UIEVENT_MOUSEMOVE, 50, 5), Event(UIEVENT_BUTTONUP, 50, 5)},
         0},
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
        // Each event is copied out of the const case table before being handed to the button.
        for (TEventUI event : c.events) button.Event(event);
        EXPECT_EQ(Clicks(manager), c.clicks) << c.what;
        // Both bits are masked together, so a stray pushed bit and a stray captured bit are each
        // caught.
        EXPECT_EQ(button.GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u) << c.what;
    }
}

// One button takes this whole sequence, so the sent list grows across the steps. Enter and leave
// toggle the hot bit and each notify. A space key press clicks. After disabling, a press and
// release inside add nothing.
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
    // Hovering alone notifies exactly these two events and no click.
    ASSERT_EQ(manager.sent.size(), 2u);
    EXPECT_EQ(manager.sent[0].type, L"mouseenter");
    EXPECT_EQ(manager.sent[1].type, L"mouseleave");

    // The mouse point is irrelevant for a key event; only the key field matters here.
    TEventUI space = Event(UIEVENT_KEYDOWN, 0, 0);
    space.key = L' ';
    button.Event(space);
    // The count is cumulative: 1 means the space key added the first click after the two hover
    // notifications.
    EXPECT_EQ(Clicks(manager), 1) << "Space activates";

    button.SetEnabled(false);
    TEventUI down = Event(UIEVENT_BUTTONDOWN, 5, 5), up = Event(UIEVENT_BUTTONUP, 5, 5);
    button.Event(down);
    button.Event(up);
    EXPECT_EQ(Clicks(manager), 1) << "a disabled button does not click";
}

// Controls choose the cursor through their manager, never the system's.
TEST(ButtonEvents, ControlsAskTheirManagerForTheirCursor)
{
    // The case owns its control through a CControlUI pointer, so one table can hold buttons, edits
    // and labels.
    struct Case {
        const char* what;
        std::unique_ptr<CControlUI> control;
        bool enabled;
        std::vector<UICursor> cursors;
    };
    // An empty cursor list means the control asked its manager for no cursor at all.
    Case cases[] = {
        {"button", std::make_unique<CButtonUI>(), true, {UICursor::Hand}},
        {"edit", std::make_unique<CEditUI>(), true, {UICursor::IBeam}},
        {"disabled edit", std::make_unique<CEditUI>(), false, {}},
        {"label", std::make_unique<CLabelUI>(), true, {}},
    };
    // The reference is non-const because each control is reset inside the loop.
    for (Case& c : cases) {
        FakeManager manager;
        c.control->SetManager(&manager, nullptr, false);
        c.control->SetPos({0, 0, 20, 20});
        c.control->SetEnabled(c.enabled);
        TEventUI event = Event(UIEVENT_SETCURSOR, 5, 5);
        c.control->Event(event);
        EXPECT_EQ(manager.cursors, c.cursors) << c.what;
        // The cases array outlives the loop but each FakeManager does not, so without this the
        // control would be destroyed after the manager it points to.
        c.control.reset();  // before its manager goes
    }
}

// A press and release inside select the box. They notify exactly twice, with click before
// selectchanged.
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

// ---- fade --------------------------------------------------------------------

// A 10 x 10 button with a red normal and a blue hot image.
struct FadeFixture {
    FakeManager manager;
    CButtonUI button;
    // Each colour image is registered in the manager under the same text the attribute names. A
    // null fadeDelta leaves the fadedelta attribute unset.
    explicit FadeFixture(const wchar_t* fadeDelta)
    {
        manager.images[L"#FFFF0000"] = MakeColorImage(L"#FFFF0000");
        manager.images[L"#FF0000FF"] = MakeColorImage(L"#FF0000FF");
        button.SetManager(&manager, nullptr, false);
        button.SetAttribute(L"normalimage", L"color='#FFFF0000'");
        button.SetAttribute(L"hotimage", L"color='#FF0000FF'");
        if (fadeDelta) button.SetAttribute(L"fadedelta", fadeDelta);
        button.SetPos({0, 0, 10, 10});
    }
    // Timers are keyed by control and id. The fade timer counts as live only if it is present with
    // exactly the fade interval. The const_cast is needed because the key holds a non-const
    // control pointer.
    bool FadeTimerLive() const
    {
        auto it = manager.timers.find({const_cast<CButtonUI*>(&button), CButtonUI::kFadeTimerId});
        return it != manager.timers.end() && it->second == CButtonUI::kFadeIntervalMs;
    }
    // The default point (5,5) lies inside the 10 x 10 button. wParam carries the timer id for
    // timer events.
    void Send(int type, int x = 5, int y = 5, uintptr_t wParam = 0)
    {
        TEventUI event = Event(type, x, y);
        event.wParam = wParam;
        button.Event(event);
    }
    // The canvas sits in its own block, so it is destroyed before the bitmap's pixel is read.
    uint32_t PaintedPixel()
    {
        auto bitmap = CBitmap::Create(10, 10);
        {
            CRenderCanvas canvas(*bitmap);
            button.DoPaint(canvas, {0, 0, 10, 10}, nullptr);
        }
        return bitmap->Pixel(5, 5);
    }
};

// Red at opacity f with blue at 255 - f over it, premultiplied.
uint32_t FadeBlend(int f)
{
    // The hot image is drawn at 255 - f over the normal image at f. For example, f = 155 gives
    // blue 100, red 155 * (1 - 100/255) ≈ 94 and alpha ≈ 194, so the result is 0xC25E0064. f = 255
    // gives pure red and f = 0 pure blue.
    const double blue = 255 - f;
    const double red = f * (1 - blue / 255);
    const double alpha = blue + f * (1 - blue / 255);
    // Rounds to the nearest byte.
    auto byte = [](double v) { return static_cast<uint32_t>(v + 0.5); };
    return (byte(alpha) << 24) | (byte(red) << 16) | byte(blue);
}

TEST(ButtonFade, HotImageFadesInAndOutOnItsTimer)
{
    FadeFixture f(L"100");
    EXPECT_EQ(f.button.GetFadeValue(), 255);
    EXPECT_LE(ColorDistance(f.PaintedPixel(), 0xFFFF0000), 1) << "at rest: the normal image only";
    EXPECT_FALSE(f.FadeTimerLive());

    f.Send(UIEVENT_MOUSEENTER);
    EXPECT_TRUE(f.FadeTimerLive()) << "becoming hot starts the 30 ms fade timer";
    struct Step {
        int event;  // what happens before the check
        int fade;
        bool timerLive;
    };
    // With fadedelta 100, each tick lowers the fade by 100 and stops at 0, where the timer is
    // killed: 255, 155, 55, 0. Leaving restarts the timer without changing the value, then ticks
    // climb 100, 200 and are capped at 255, where the timer is killed again.
    const Step steps[] = {
        {UIEVENT_TIMER, 155, true},    {UIEVENT_TIMER, 55, true},  {UIEVENT_TIMER, 0, false},
        {UIEVENT_MOUSELEAVE, 0, true}, {UIEVENT_TIMER, 100, true}, {UIEVENT_TIMER, 200, true},
        {UIEVENT_TIMER, 255, false},
    };
    int index = 0;
    for (const Step& step : steps) {
        // Leave events go to (50,50), outside the button.
        if (step.event == UIEVENT_TIMER) f.Send(UIEVENT_TIMER, 5, 5, CButtonUI::kFadeTimerId);
        else f.Send(step.event, 50, 50);
        EXPECT_EQ(f.button.GetFadeValue(), step.fade) << "step " << index;
        EXPECT_EQ(f.FadeTimerLive(), step.timerLive) << "step " << index;
        EXPECT_LE(ColorDistance(f.PaintedPixel(), FadeBlend(step.fade)), 2) << "step " << index;
        ++index;
    }
    EXPECT_TRUE(std::none_of(f.manager.sent.begin(), f.manager.sent.end(), [](const auto& s) {
        return s.type == L"timer";
    })) << "the fade timer is the button's own business";
    // A timer event whose id is not the fade timer's is passed on as a notification, with its
    // wParam kept.
    f.Send(UIEVENT_TIMER, 5, 5, 3);
    ASSERT_FALSE(f.manager.sent.empty());
    EXPECT_EQ(f.manager.sent.back().type, L"timer") << "other timers still notify";
    EXPECT_EQ(f.manager.sent.back().wParam, 3u);
}

// Without a fadedelta, entering hot starts no timer and paints the blue hot image straight away.
TEST(ButtonFade, WithoutAStepHotShowsTheHotImageAtOnce)
{
    FadeFixture f(nullptr);
    f.Send(UIEVENT_MOUSEENTER);
    EXPECT_FALSE(f.FadeTimerLive());
    EXPECT_LE(ColorDistance(f.PaintedPixel(), 0xFF0000FF), 1);
}

}  // namespace
