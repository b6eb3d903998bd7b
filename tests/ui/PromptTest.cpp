/*
 * Tests ui::ShowPrompt by queuing UiDriver steps before the blocking call. The steps then run from
 * the driver's timer inside the prompt's modal loop and answer the prompt the way a user would.
 * Each test adds its steps first and calls ShowPrompt last, because nothing after that call runs
 * until the prompt has closed. Checks made inside a step are stored in locals and asserted once
 * ShowPrompt returns.
 */
#include "UiDriver.h"

#include "platform/HeadlessScreen.h"
#include "platform/Text.h"
#include "ui/MessageBoxWnd.h"

#include <gtest/gtest.h>

using namespace UiTest;

namespace {

// Every layout under test must use this exact window title, because FindWindow only matches
// visible top-level windows whose title is equal to it.
constexpr wchar_t kPromptTitle[] = L"消息框";

// SetUp gives each test a live owner window, and TearDown destroys every window so that a prompt
// left open by a failed case cannot reach the next test.
class Prompts : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureEnvironment();
        platform::RegisterWindowClass({L"PromptOwner", &platform::DefaultWindowProc});
        owner = platform::CreateNativeWindow(0, L"PromptOwner", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480,
                                             nullptr, nullptr);
        // ASSERT in SetUp stops the test before its body runs, so the cases never see a null
        // owner.
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override { DestroyAllWindows(); }

    platform::WindowHandle owner = nullptr;
};

}  // namespace

TEST_F(Prompts, EachWayOfLeavingAPromptGivesItsResult)
{
    struct Case {
        const wchar_t* layout;
        // When the control is null, the case leaves the prompt with Alt+F4, which the table
        // expects to give kPromptCancel, just like cancelBtn.
        const wchar_t* control;  // null: Alt+F4
        int expected;
    };
    const Case cases[] = {
        {L"ExitTipWnd.xml", L"okBtn", ui::kPromptOk},
        {L"ExitTipWnd.xml", L"cancelBtn", ui::kPromptCancel},
        {L"ExitTipWnd.xml", L"closebtn", ui::kPromptOther},
        {L"ExitTipWnd.xml", nullptr, ui::kPromptCancel},
        {L"InstalledPathTipWnd.xml", L"okBtn", ui::kPromptOk},
        {L"InstalledPathTipWnd.xml", L"cancelBtn", ui::kPromptCancel},
        {L"NetworkTipWnd.xml", L"okBtn", ui::kPromptOk},
        {L"NetworkTipWnd.xml", L"closebtn", ui::kPromptOther},
        {L"MessageBox2Wnd.xml", L"closebtn", ui::kPromptOther},
        {L"MessageBox1Wnd.xml", nullptr, ui::kPromptCancel},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh driver, so an unreached step from one case cannot run during the
        // next; the driver's hidden window is destroyed at the end of the iteration.
        UiDriver driver;
        bool ownerDisabledMeanwhile = false;
        if (c.control) {
            // This step runs on the first tick that finds the prompt, and the click step runs on a
            // later tick, because Tick runs only one step per tick.
            driver.Add(
                "check owner", [] { return FindWindow(kPromptTitle) != nullptr; },
                [&] { ownerDisabledMeanwhile = !platform::IsWindowEnabled(owner); });
            driver.ClickInPrompt(kPromptTitle, c.control);
        } else {
            driver.Add(
                "Alt+F4", [] { return FindWindow(kPromptTitle) != nullptr; },
                [&] {
                    ownerDisabledMeanwhile = !platform::IsWindowEnabled(owner);
                    // The owner is sampled in the same step, before the keys are injected, while
                    // the prompt is surely still up.
                    PressAltF4();
                });
        }
        // ShowPrompt blocks in its modal loop until a step closes the prompt; the owner is
        // expected to be disabled during the loop and enabled again afterwards.
        const int result = ui::ShowPrompt(owner, c.layout);
        EXPECT_EQ(result, c.expected) << platform::WideToUtf8(c.layout) << " left by "
                                      << (c.control ? platform::WideToUtf8(c.control) : "Alt+F4");
        // If a step is still pending here, ShowPrompt returned before that step's condition ever
        // held.
        EXPECT_TRUE(driver.Done()) << "step not reached: " << driver.Pending();
        EXPECT_TRUE(ownerDisabledMeanwhile);
        EXPECT_TRUE(platform::IsWindowEnabled(owner)) << "the owner is enabled again";
        EXPECT_EQ(FindWindow(kPromptTitle), nullptr) << "the prompt is gone";
    }
}

// Escape goes first. The always-ready second step runs on the next tick and records whether the
// prompt survived. Only then does the okBtn click end it, so kPromptOk shows that Escape produced
// no answer.
TEST_F(Prompts, EscapeNeitherClosesNorAnswers)
{
    UiDriver driver;
    bool stillOpen = false;
    driver.Add(
        "Escape", [] { return FindWindow(kPromptTitle) != nullptr; }, [] { platform::headless::PressKey(VK_ESCAPE); });
    driver.Add(
        "still open", [] { return true; }, [&] { stillOpen = FindWindow(kPromptTitle) != nullptr; });
    driver.ClickInPrompt(kPromptTitle, L"okBtn");
    EXPECT_EQ(ui::ShowPrompt(owner, L"ExitTipWnd.xml"), ui::kPromptOk);
    EXPECT_TRUE(stillOpen);
}

// Passed text and caption must land in the named label. With null text and caption, the label
// keeps the layout's own "TEXT".
TEST_F(Prompts, TextsReachOnlyLayoutsWithLabelsForThem)
{
    struct Case {
        const wchar_t* layout;
        const wchar_t* text;
        const wchar_t* caption;
        const wchar_t* label;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"MessageBox1Wnd.xml", L"第一行\r\n第二行", L"消息", L"textLbl", L"第一行\r\n第二行"},
        {L"MessageBox1Wnd.xml", L"x", L"消息", L"captionLbl", L"消息"},
        {L"MessageBox2Wnd.xml", L"无效路径", L"温馨提示", L"textLbl", L"无效路径"},
        {L"MessageBox2Wnd.xml", nullptr, nullptr, L"textLbl", L"TEXT"},
    };
    for (const Case& c : cases) {
        UiDriver driver;
        std::wstring shown;
        driver.Add(
            "read", [] { return FindWindow(kPromptTitle) != nullptr; },
            [&] { shown = ControlText(*FindWindow(kPromptTitle), c.label); });
        driver.ClickInPrompt(kPromptTitle, L"closebtn");
        // The result is not checked here: closebtn is clicked only to end the prompt.
        ui::ShowPrompt(owner, c.layout, c.text, c.caption);
        EXPECT_EQ(shown, c.expected) << platform::WideToUtf8(c.layout);
    }

    // The network prompt carries its own sentence; a text passed with it is not shown.
    UiDriver driver;
    // This starts as true, so the check still fails if the read step never runs.
    bool passedTextShown = true;
    driver.Add(
        "read", [] { return FindWindow(kPromptTitle) != nullptr; },
        [&] {
            SkinUI::CUIManager& prompt = *FindWindow(kPromptTitle);
            passedTextShown = false;
            // With UIFIND_ALL and a callback that always returns nullptr, the search never stops
            // early and visits every control in the tree.
            prompt.GetRoot()->FindControl(
                [&](SkinUI::CControlUI* control, void*) -> SkinUI::CControlUI* {
                    if (control->GetText() == L"不该出现") passedTextShown = true;
                    return nullptr;
                },
                nullptr, SkinUI::UIFIND_ALL);
        });
    driver.ClickInPrompt(kPromptTitle, L"cancelBtn");
    EXPECT_EQ(ui::ShowPrompt(owner, L"NetworkTipWnd.xml", L"不该出现", L"标题"), ui::kPromptCancel);
    EXPECT_FALSE(passedTextShown);
}
