/*
 * Drives the real installer main window on the test display. Each fixture test creates a CMainWnd
 * and pumps messages until the welcome page is laid out. It then clicks controls through UiDriver
 * and answers the message box prompts that open. Pages are read and chosen through the window's
 * tab layout, and the progress bar and labels are found by control name. The free test checks the
 * percent arithmetic directly.
 */
#include "UiDriver.h"

#include "platform/HeadlessScreen.h"
#include "platform/Text.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "ui/MainWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace UiTest;

namespace {

constexpr wchar_t kMainTitle[] = L"Zorvix视频转换器";
constexpr wchar_t kPromptTitle[] = L"消息框";

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureEnvironment();
        window = std::make_unique<ui::CMainWnd>();
        ASSERT_NE(window->Create(nullptr, kMainTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0), nullptr);
        window->CenterWindow();
        // Laid out and painted: controls have their places.
        ASSERT_TRUE(UiDriver::PumpUntil([&] {
            SkinUI::CControlUI* button = Manager().FindControlByName(L"defaultInstallBtn");
            return Page() == 0 && button && !button->GetPos().IsEmpty();
        }));
    }
    void TearDown() override
    {
        window.reset();
        DestroyAllWindows();
    }

    SkinUI::CUIManager& Manager() { return window->GetManager(); }
    int Page() { return window->CurrentPage(); }
    bool Alive() { return platform::IsWindowAlive(window->GetHWND()); }
    void ShowPage(int page)
    {
        // Selects the page directly on the tab layout, bypassing the buttons; the tests use it to
        // reach the progress and finish pages.
        dynamic_cast<SkinUI::CTabLayoutUI*>(Manager().FindControlByName(L"mainTabLt"))->SelectPage(page, true);
    }
    SkinUI::CProgressUI& Bar()
    {
        return *dynamic_cast<SkinUI::CProgressUI*>(Manager().FindControlByName(L"installPrg"));
    }
    // Waits until a control is shown and laid out where a click can reach it.
    bool WaitPlaced(const wchar_t* name)
    {
        return UiDriver::PumpUntil([&] {
            SkinUI::CControlUI* control = Manager().FindControlByName(name);
            // A pending layout request can still move the control, so a click aimed now could
            // miss.
            return control && control->IsVisible() && !control->GetPos().IsEmpty() && !Manager().IsLayoutRequested();
        });
    }
    // Runs messages for a while so that queued input and closes are handled.
    void Settle(int ms = 300)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        UiDriver::PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 2000);
    }

    std::unique_ptr<ui::CMainWnd> window;
};

}  // namespace

TEST(MainWindowProgress, PercentArithmetic)
{
    // The expected values fit progress × share × 100: 1.0 × 0.7 gives 70, and 0.5 × 0.7 gives 35.
    EXPECT_EQ(ui::CMainWnd::DownloadPercent(1.0, 0.7), 70);
    EXPECT_EQ(ui::CMainWnd::DownloadPercent(0.5, 0.7), 35);
    // A package that reports 0 with every progress event.
    double floor = 0.0;
    std::vector<int> shown;
    // Each call with 0 raises the floor, so the shown value creeps from 74 to 98 and stalls below
    // 100.
    for (int i = 0; i < 8; ++i) shown.push_back(ui::CMainWnd::InstallPercent(0.0, 0.7, floor));
    EXPECT_EQ(shown, (std::vector<int>{74, 78, 83, 88, 92, 97, 98, 98}));
    // A package's own value wins when it is ahead of the floor, and the floor follows it.
    floor = 0.0;
    // These fit 70 + floor × 30: floor 0.5 gives 85, and the later floor 0.65 gives 89.5, shown as
    // 89.
    EXPECT_EQ(ui::CMainWnd::InstallPercent(0.5, 0.7, floor), 85);
    EXPECT_DOUBLE_EQ(floor, 0.5);
    EXPECT_EQ(ui::CMainWnd::InstallPercent(0.1, 0.7, floor), 89);  // floor 0.65
}

TEST_F(MainWindow, PagesChangeWithTheirButtonsAndTitleItems)
{
    ASSERT_TRUE(ClickControl(Manager(), L"customeBtn"));
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return Page() == 1; }));
    EXPECT_TRUE(Manager().FindControlByName(L"backBtn")->IsVisible());
    EXPECT_EQ(Manager().FindControlByName(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg2.png");
    // backBtn has only just become visible; waiting for its layout keeps the click from missing.
    ASSERT_TRUE(WaitPlaced(L"backBtn"));
    ASSERT_TRUE(ClickControl(Manager(), L"backBtn"));
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return Page() == 0; }));
    EXPECT_FALSE(Manager().FindControlByName(L"backBtn")->IsVisible());

    ShowPage(2);
    Settle(100);
    EXPECT_FALSE(Manager().FindControlByName(L"titleGrpCtn")->IsVisible()) << "no close button while installing";
    ShowPage(3);
    Settle(100);
    EXPECT_TRUE(Manager().FindControlByName(L"titleGrpCtn")->IsVisible());
    EXPECT_EQ(Manager().FindControlByName(L"winCtn")->GetBkImage(), L"res\\mainWnd\\bg4.png");
}

TEST_F(MainWindow, NothingClosesTheProgressPageButAltF4ClosesTheWelcomePageWithoutAsking)
{
    ShowPage(2);
    Settle(100);
    // On the progress page, both Alt+F4 and a posted WM_CLOSE with wParam 1 must be ignored.
    PressAltF4();
    platform::PostWindowMessage(window->GetHWND(), WM_CLOSE, 1, 0);
    Settle();
    EXPECT_TRUE(Alive());

    ShowPage(0);
    Settle(100);
    PressAltF4();
    EXPECT_TRUE(UiDriver::PumpUntil([&] { return !Alive(); }));
    EXPECT_EQ(FindWindow(kPromptTitle), nullptr);
}

TEST_F(MainWindow, TheCloseButtonAsksFirst)
{
    UiDriver driver;
    std::wstring question;
    // The steps are queued before the click, so they act when the prompt opens during the pump
    // below: first the text containing 退出 is read, then cancel is pressed.
    driver.Add(
        "read", [] { return FindWindow(kPromptTitle) != nullptr; },
        [&] {
            SkinUI::CUIManager& prompt = *FindWindow(kPromptTitle);
            prompt.GetRoot()->FindControl(
                [&](SkinUI::CControlUI* control, void*) -> SkinUI::CControlUI* {
                    if (control->GetText().find(L"退出") != std::wstring::npos) question = control->GetText();
                    return nullptr;
                },
                nullptr, SkinUI::UIFIND_ALL);
        });
    driver.ClickInPrompt(kPromptTitle, L"cancelBtn");  // "否"
    ASSERT_TRUE(ClickControl(Manager(), L"closebtn"));
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return driver.Done(); })) << driver.Pending();
    Settle();
    EXPECT_EQ(question, L"您确定要退出安装吗？");
    // Cancel leaves the window open; the second round answers okBtn, and the window must then
    // close.
    EXPECT_TRUE(Alive());

    UiDriver yes;
    yes.ClickInPrompt(kPromptTitle, L"okBtn");  // "是"
    ASSERT_TRUE(ClickControl(Manager(), L"closebtn"));
    EXPECT_TRUE(UiDriver::PumpUntil([&] { return !Alive(); })) << yes.Pending();
}

TEST_F(MainWindow, ProgressEventsFillTheBarAndAFailedInstallationResetsIt)
{
    ShowPage(2);
    // Code 1002 with value 1.0 fills the download share: 70, as in DownloadPercent(1.0, 0.7).
    window->PostInstallerEvent(1002, 1.0, L"");
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return Bar().GetValue() == 70; }));
    EXPECT_EQ(ControlText(Manager(), L"progressLb"), L"正在安装中:70%，请稍候...");
    // Code 2002 with value 0 takes the first install step, 74, as in the arithmetic test above.
    window->PostInstallerEvent(2002, 0.0, L"");
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return Bar().GetValue() == 74; }));

    UiDriver driver;
    std::wstring shown;
    driver.Add(
        "read", [] { return FindWindow(kPromptTitle) != nullptr; },
        [&] { shown = ControlText(*FindWindow(kPromptTitle), L"textLbl"); });
    driver.ClickInPrompt(kPromptTitle, L"closebtn");
    // Code 2004 carries a message that the prompt must show; once the prompt is closed, the window
    // goes back to page 0 with the bar at 0.
    window->PostInstallerEvent(2004, 1000, L"磁盘写入失败");
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return driver.Done() && Page() == 0; })) << driver.Pending();
    EXPECT_EQ(shown, L"磁盘写入失败");
    EXPECT_EQ(Bar().GetValue(), 0);
    EXPECT_EQ(ControlText(Manager(), L"progressLb"), L"正在安装中:0%，请稍候...");
}

TEST_F(MainWindow, AMessageFromThePackageIsShownWithItsCaption)
{
    UiDriver driver;
    std::wstring text, caption;
    driver.Add(
        "read", [] { return FindWindow(kPromptTitle) != nullptr; },
        [&] {
            text = ControlText(*FindWindow(kPromptTitle), L"textLbl");
            caption = ControlText(*FindWindow(kPromptTitle), L"captionLbl");
        });
    driver.ClickInPrompt(kPromptTitle, L"closebtn");
    // Posted without selecting a page, so the prompt opens over the welcome page.
    window->PostInstallerEvent(3009, 0, L"请重启电脑");
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return driver.Done(); })) << driver.Pending();
    EXPECT_EQ(text, L"请重启电脑");
    EXPECT_EQ(caption, L"消息");
}

TEST_F(MainWindow, AFolderThatCannotBeCreatedEndsTheAttemptOnItsPage)
{
    // A file where the folder chain should go.
    const auto blocker = std::filesystem::temp_directory_path() / "zx-ui-blocker";
    {
        // The inner scope closes the stream, so the file exists with its content before the window
        // tries to use the path.
        std::ofstream(blocker.string()) << "x";
    }
    ASSERT_TRUE(ClickControl(Manager(), L"customeBtn"));
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return Page() == 1; }));
    Manager().FindControlByName(L"installDirEdit")->SetText(platform::Utf8ToWide((blocker / "sub").string()));

    UiDriver driver;
    std::wstring shown;
    driver.Add(
        "read", [] { return FindWindow(kPromptTitle) != nullptr; },
        [&] { shown = ControlText(*FindWindow(kPromptTitle), L"textLbl"); });
    driver.ClickInPrompt(kPromptTitle, L"closebtn");
    // The install button is waited for after the page change, because a click before layout could
    // miss.
    ASSERT_TRUE(WaitPlaced(L"customeInstallBtn"));
    ASSERT_TRUE(ClickControl(Manager(), L"customeInstallBtn"));
    ASSERT_TRUE(UiDriver::PumpUntil([&] { return driver.Done(); })) << driver.Pending();
    Settle();
    EXPECT_EQ(shown, L"无效路径");
    EXPECT_EQ(Page(), 1);
    // The attempt ends on page 1 with the button enabled again for another try.
    EXPECT_TRUE(Manager().FindControlByName(L"customeInstallBtn")->IsEnabled());
    std::filesystem::remove(blocker);
}
