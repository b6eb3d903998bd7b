/*
 * Tests ui::SequenceAnimation, which builds one image name per timer tick from a printf-style
 * pattern and a frame count, and the label and button controls that drive it. Play feeds ticks to
 * a copy of an animation and records each shown name, plus a "stop" marker when the animation asks
 * for its timer to end. The control tests send UIEVENT_TIMER events for timer 2100 and read the
 * background image back. They also check, through FakeManager's timer map, that timers are set and
 * killed.
 */
#include "ui/SequenceAnimation.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"

#include "../skinui/FakeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::SequenceAnimation;

namespace {

// The frame numbers shown by `ticks` timer ticks ("stop" where the timer ends).
std::vector<std::wstring> Play(SequenceAnimation animation, int ticks)
{
    // The animation is taken by value, so ticks here never change the caller's object.
    std::vector<std::wstring> shown;
    for (int i = 0; i < ticks; ++i) {
        const auto step = animation.Tick();
        if (step.image) shown.push_back(*step.image);
        if (step.stopTimer) {
            // The marker comes after any image the same tick produced, and no further ticks are
            // sent.
            shown.push_back(L"stop");
            break;
        }
    }
    return shown;
}

}  // namespace

TEST(SequenceAnimation, FrameOrderForEachLoopAndReverseSetting)
{
    struct Case {
        bool loop;
        bool reverse;
        std::vector<std::wstring> expected;
    };
    // With count 3 and reversal, frames bounce 0,1,2,1,0 without repeating the end frames. Without
    // looping, reversal stops after frame 1 instead of returning to 0.
    const Case cases[] = {
        {true, false, {L"0", L"1", L"2", L"0", L"1", L"2", L"0", L"1", L"2"}},
        {true, true, {L"0", L"1", L"2", L"1", L"0", L"1", L"2", L"1", L"0"}},
        {false, false, {L"0", L"1", L"2", L"stop"}},
        {false, true, {L"0", L"1", L"2", L"1", L"stop"}},
    };
    for (const Case& c : cases) {
        SequenceAnimation animation;
        animation.pattern = L"%d";
        animation.count = 3;
        animation.loop = c.loop;
        animation.reverseAtEnd = c.reverse;
        EXPECT_EQ(Play(animation, 9), c.expected) << "loop " << c.loop << " reverse " << c.reverse;
    }
}

TEST(SequenceAnimation, EdgeCounts)
{
    SequenceAnimation endless;
    endless.pattern = L"f%d";
    // With count 0, frame numbers keep rising, so tick 300 shows frame 299.
    endless.count = 0;  // never ends: numbers keep growing
    const auto shown = Play(endless, 300);
    ASSERT_EQ(shown.size(), 300u);
    EXPECT_EQ(shown.back(), L"f299");

    SequenceAnimation single;  // the installer's progress animation: frame 0 again and again
    single.pattern = L"res\\mainWnd\\installBtnAnimate\\%.3d.png";
    single.count = 1;
    // "%.3d" pads frame 0 to "000", and a count of 1 keeps showing it without ever stopping.
    EXPECT_EQ(Play(single, 3), (std::vector<std::wstring>(3, L"res\\mainWnd\\installBtnAnimate\\000.png")));

    SequenceAnimation reverseOfOne = single;  // reversal needs two frames: it just repeats
    reverseOfOne.reverseAtEnd = true;
    EXPECT_EQ(Play(reverseOfOne, 3), (std::vector<std::wstring>(3, L"res\\mainWnd\\installBtnAnimate\\000.png")));

    SequenceAnimation empty;  // no pattern: ticks change nothing
    empty.count = 3;
    EXPECT_TRUE(Play(empty, 5).empty());
}

// FormatFrame accepts exactly one integer conversion, with flags, width or precision, plus "%%"
// escapes; for example "%02u" with 7 gives "07". String, pointer-writing, doubled, missing,
// dangling and oversized conversions give no value.
TEST(SequenceAnimation, PatternsThatAreNotOneIntegerPlaceholderShowNothing)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* expected;  // null: refused
    };
    const Case cases[] = {
        {L"a\\%.3d.png", L"a\\007.png"},
        {L"%d", L"7"},
        {L"100%%_%02u", L"100%_07"},
        {L"%x.png", L"7.png"},
        {L"%s.png", nullptr},
        {L"%d_%d.png", nullptr},
        {L"%n", nullptr},
        {L"plain.png", nullptr},
        {L"%", nullptr},
        {L"%999999999d", nullptr},
    };
    for (const Case& c : cases) {
        const auto name = SequenceAnimation::FormatFrame(c.pattern, 7);
        if (c.expected) {
            ASSERT_TRUE(name.has_value()) << c.pattern;
            EXPECT_EQ(*name, c.expected);
        } else {
            EXPECT_FALSE(name.has_value()) << c.pattern;
        }
    }
    // Names are made in a 260-character buffer.
    const std::wstring longPattern = std::wstring(300, L'x') + L"%d";
    // 300 'x' characters plus a digit overflow the buffer, so the result is cut to 259 characters,
    // one short of 260 to leave room for the terminator.
    EXPECT_EQ(SequenceAnimation::FormatFrame(longPattern, 1)->size(), 259u);
}

// SetAttribute returns false for names it does not handle. "sequencebkimage" must match exactly,
// while the other names are accepted in any letter case. A refused name leaves its value
// unchanged, which is why the pattern is still "p%d.png".
TEST(SequenceAnimation, Attributes)
{
    SequenceAnimation a;
    EXPECT_TRUE(a.SetAttribute(L"sequencebkimage", L"p%d.png"));
    EXPECT_FALSE(a.SetAttribute(L"SequenceBkImage", L"other"));  // exact name only
    EXPECT_TRUE(a.SetAttribute(L"SequenceCount", L"12"));
    EXPECT_TRUE(a.SetAttribute(L"SEQUENCESPAN", L"45"));
    EXPECT_TRUE(a.SetAttribute(L"sequenceloop", L"False"));  // only "false" is false
    EXPECT_TRUE(a.SetAttribute(L"AutoStart", L"true"));
    EXPECT_TRUE(a.SetAttribute(L"sequenceround", L"false"));
    EXPECT_FALSE(a.SetAttribute(L"bkimage", L"x"));
    EXPECT_EQ(a.pattern, L"p%d.png");
    EXPECT_EQ(a.count, 12u);
    EXPECT_EQ(a.span, 45);
    EXPECT_TRUE(a.loop);
    EXPECT_TRUE(a.autoStart);
    // "sequenceround" set to "false" is what cleared reverseAtEnd.
    EXPECT_FALSE(a.reverseAtEnd);
    EXPECT_TRUE(a.SetAttribute(L"sequenceloop", L"false"));
    EXPECT_FALSE(a.loop);
}

// The label uses a default span of 30 and the button 60 with reversal on. Auto start sets timer
// 2100 during Init, and Start resets the sequence to frame 0 and sets the timer again with the
// current span.
TEST(SequenceControls, TimerDrivesTheBackgroundImageAndStartResets)
{
    SkinUITest::FakeManager manager;
    ui::CSequenceLabelUI label;
    label.SetAttribute(L"sequencebkimage", L"anim\\%.3d.png");
    label.SetAttribute(L"sequencecount", L"2");
    label.SetAttribute(L"autostart", L"true");
    label.SetManager(&manager, nullptr, true);
    label.Init();
    // Auto start sets timer 2100 with the label's default span.
    ASSERT_EQ(manager.timers.count({&label, 2100u}), 1u);
    EXPECT_EQ((manager.timers[{&label, 2100u}]), 30u);

    auto tick = [&] {
        SkinUI::TEventUI event;
        event.type = SkinUI::UIEVENT_TIMER;
        event.wParam = 2100;
        label.Event(event);
        return label.GetBkImage();
    };
    // A count of 2 with looping cycles 000, 001, 000.
    EXPECT_EQ(tick(), L"anim\\000.png");
    EXPECT_EQ(tick(), L"anim\\001.png");
    EXPECT_EQ(tick(), L"anim\\000.png");
    // The base still reports the tick as a "timer" notification.
    EXPECT_EQ(manager.sent.back().type, L"timer");

    tick();  // frame 1 next; start goes back to 0 and sets the timer again
    label.SetSequenceSpan(50);
    label.Start();
    EXPECT_EQ((manager.timers[{&label, 2100u}]), 50u);
    // Without the reset, this tick would have shown 001.
    EXPECT_EQ(tick(), L"anim\\000.png");

    ui::CSequenceButtonUI button;
    EXPECT_EQ(button.GetClass(), L"SequenceButton");
    // The sequence button still answers to the "Button" interface.
    EXPECT_NE(button.FindInterface(L"Button"), nullptr);
    EXPECT_EQ(button.GetSequenceSpan(), 60);
    EXPECT_TRUE(button.Animation().reverseAtEnd);
    button.SetManager(&manager, nullptr, true);
    button.Init();  // no auto start: no timer
    EXPECT_EQ(manager.timers.count({&button, 2100u}), 0u);
}

// With a count of 1 and no looping, the first tick shows frame 0 and keeps the timer. The second
// tick ends the sequence and kills timer 2100, leaving the last image in place.
TEST(SequenceControls, AStoppedSequenceKillsItsTimer)
{
    SkinUITest::FakeManager manager;
    ui::CSequenceLabelUI label;
    label.SetAttribute(L"sequencebkimage", L"%d");
    label.SetAttribute(L"sequencecount", L"1");
    label.SetAttribute(L"sequenceloop", L"false");
    label.SetManager(&manager, nullptr, true);
    label.Start();
    SkinUI::TEventUI event;
    event.type = SkinUI::UIEVENT_TIMER;
    label.Event(event);
    EXPECT_EQ(manager.timers.count({&label, 2100u}), 1u);
    label.Event(event);
    EXPECT_EQ(manager.timers.count({&label, 2100u}), 0u);
    EXPECT_EQ(label.GetBkImage(), L"0");
}
