// Skinned windows on the headless display: creation from a layout, the
// non-client answers, title-bar buttons, keys, modal loops and closing.
#include "FrameTestSupport.h"

#include "platform/Text.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

namespace {

using namespace SkinUI;
using namespace SkinWindowTest;
namespace headless = platform::headless;

// Title row: label, link text, option, spring, two buttons, a 10 px margin.
const wchar_t* const kLayout =
    LR"(<Window size="300,200" caption="0,0,0,30" roundcorner="4,4" mininfo="200,150">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30">
      <Label name="title" text="title" width="100" />
      <Text name="link" text="link" width="40" />
      <Option name="opt" width="30" />
      <Control name="spring" />
      <Button name="minbtn" width="24" height="24" />
      <Button name="maxbtn" width="24" height="24" />
      <Button name="restorebtn" width="24" height="24" visible="false" />
      <Button name="closebtn" width="24" height="24" />
      <Control name="margin" width="10" />
    </HorizontalLayout>
    <Button name="okBtn" text="OK" height="30" />
    <Control />
  </VerticalLayout>
</Window>)";

// A private message id, used only by the nested modal test to drive each window one step from
// inside its own loop.
constexpr uint32_t kStep = WM_APP + 20;
// The timer id that the Escape test's handler waits for before closing with code 2.
constexpr uintptr_t kCloseTimer = 99;

// A window of the base class, which closes on Escape.
class PlainWindow : public WindowImplBase {
public:
    explicit PlainWindow(std::wstring layout) : m_layout(std::move(layout)) {}
    // Returning true from this callback marks the message as handled; an unset callback leaves
    // every message unhandled.
    std::function<bool(PlainWindow&, uint32_t, uintptr_t)> onMessage;

protected:
    std::wstring_view GetWindowClassName() const override { return L"ZxPlainSkinWindow"; }
    std::wstring GetSkinDirectory() const override { return L""; }
    std::wstring GetLayoutFile() const override { return m_layout; }
    // Always returns 0; only the callback's answer decides whether handled is set.
    intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) override
    {
        if (onMessage && onMessage(*this, message, wParam)) handled = true;
        return 0;
    }

private:
    std::wstring m_layout;
};

class SkinFrameTest : public FrameTest {};

TEST_F(SkinFrameTest, CreationBuildsTheSkinSizesAndShapesTheWindow)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    platform::WindowHandle window = frame.GetHWND();
    const platform::WinRect rect = platform::GetWindowRectangle(window);
    // The layout's size="300,200" wins over the size given when the window was opened.
    EXPECT_EQ(rect.Width(), 300);  // the layout's size, not the one given to Create
    EXPECT_EQ(rect.Height(), 200);
    EXPECT_EQ(rect.left, 100);  // left where it was created
    EXPECT_EQ(rect.top, 100);

    const uint32_t style = platform::GetWindowStyle(window);
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    // The skin draws its own caption, so the system caption and maximise box are absent from the
    // style.
    EXPECT_EQ(style & WS_CLIPCHILDREN, WS_CLIPCHILDREN);

    // Rounded corners: the region one pixel larger than the window, as the
    // system's round-rectangle regions exclude their right and bottom edge.
    const platform::WindowRegion region = platform::GetWindowRegion(window);
    EXPECT_TRUE(region.isSet);
    // With roundcorner="4,4" the region is 301 by 201 for a 300 by 200 window, because of the
    // excluded right and bottom edge.
    EXPECT_EQ(region.rect, (platform::WinRect{0, 0, 301, 201}));
    EXPECT_EQ(region.ellipseWidth, 4);
    EXPECT_EQ(region.ellipseHeight, 4);

    EXPECT_NE(frame.GetManager().FindControlByName(L"okBtn"), nullptr);
    EXPECT_EQ(frame.GetManager().GetWindow(), window);
    const auto& managers = CUIManager::GetManagers();
    EXPECT_NE(std::find(managers.begin(), managers.end(), &frame.GetManager()), managers.end());

    // The window shows the layout's white background.
    const headless::Image shot = headless::CaptureWindow(window);
    ASSERT_EQ(shot.width, 300);
    // The point (150,120) lies below the 30 px title row and the 30 px OK button, in the root's
    // white background.
    EXPECT_EQ(shot.At(150, 120), 0xFFFFFFFFu);

    platform::MinMaxInfo info;
    // The minimum track size comes from the layout's mininfo; the maximum size equals the work
    // area of the window's display.
    frame.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(info.minTrackSize, (platform::WinPoint{200, 150}));
    const platform::WinRect work = platform::GetWorkArea(window);
    EXPECT_EQ(info.maxSize, (platform::WinPoint{work.Width(), work.Height()}));
}

TEST_F(SkinFrameTest, HitTestCaptionSizeBoxAndClientArea)
{
    struct Case {
        const char* name;
        int x, y;  // client coordinates
        intptr_t expected;
        // When a control name is set, x and y are ignored and the control's centre in screen
        // coordinates is used.
        const wchar_t* control = nullptr;  // instead of x, y: the centre of this control
    };
    // caption="0,0,0,30" makes rows 0 to 29 a caption across the whole width; the label and plain
    // controls there still drag, while the buttons, the text link and the option answer as client.
    const Case withoutSizeBox[] = {
        {"label in the caption drags", 20, 10, HTCAPTION},
        {"spring control drags", 200, 10, HTCAPTION},
        {"left edge, top row", 0, 0, HTCAPTION},
        {"right margin: the caption spans the full width", 299, 10, HTCAPTION},
        {"last caption row", 20, 29, HTCAPTION},
        {"first row below the caption", 20, 30, HTCLIENT},
        {"close button is client", 0, 0, HTCLIENT, L"closebtn"},
        {"text link is client", 0, 0, HTCLIENT, L"link"},
        {"option is client", 0, 0, HTCLIENT, L"opt"},
        {"body", 150, 150, HTCLIENT},
    };
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    platform::WindowHandle window = frame.GetHWND();
    for (const Case& c : withoutSizeBox) {
        SCOPED_TRACE(c.name);
        const platform::WinPoint at = c.control ? ControlCenter(frame, c.control) : ScreenPoint(window, c.x, c.y);
        EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, platform::MakeLParam(at.x, at.y)), c.expected);
    }

    // A 4 px band on each side of the 300 by 200 window: columns and rows 0 to 3 and 296 to 299
    // resize, so x 4 and y 195 already hit the client.
    const Case withSizeBox[] = {
        {"top left", 1, 1, HTTOPLEFT},
        {"top", 150, 3, HTTOP},
        {"top right", 296, 2, HTTOPRIGHT},
        {"left", 3, 100, HTLEFT},
        {"right", 296, 100, HTRIGHT},
        {"bottom left", 0, 199, HTBOTTOMLEFT},
        {"bottom", 150, 196, HTBOTTOM},
        {"bottom right", 299, 199, HTBOTTOMRIGHT},
        {"just inside the left band", 4, 100, HTCLIENT},
        {"just inside the bottom band", 150, 195, HTCLIENT},
        {"caption below the top band", 20, 10, HTCAPTION},
    };
    std::wstring sized = kLayout;
    // Replacing zero characters inserts sizebox="4,4,4,4" just before the caption attribute,
    // leaving the rest of the layout unchanged.
    sized.replace(sized.find(L"caption="), 0, L"sizebox=\"4,4,4,4\" ");
    TestFrame sizable(sized);
    ASSERT_TRUE(sizable.Open(nullptr, 500, 400));
    for (const Case& c : withSizeBox) {
        SCOPED_TRACE(c.name);
        const platform::WinPoint at = ScreenPoint(sizable.GetHWND(), c.x, c.y);
        EXPECT_EQ(sizable.SendMessage(WM_NCHITTEST, 0, platform::MakeLParam(at.x, at.y)), c.expected);
    }

    // Maximised windows have no resize borders.
    sizable.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(platform::IsWindowMaximized(sizable.GetHWND()));
    const platform::WinPoint corner = ScreenPoint(sizable.GetHWND(), 1, 1);
    // Once maximised the resize bands stop applying, so the corner that hit HTTOPLEFT now falls in
    // the caption.
    EXPECT_EQ(sizable.SendMessage(WM_NCHITTEST, 0, platform::MakeLParam(corner.x, corner.y)), HTCAPTION);
}

TEST_F(SkinFrameTest, CaptionDragMovesTheWindow)
{
    TestFrame frame(kLayout);
    // The window starts at (100,100), so a drag of 60,40 from the caption must leave its top left
    // corner at (160,140).
    ASSERT_TRUE(frame.Open(nullptr, 100, 100));
    const platform::WinPoint start = ScreenPoint(frame.GetHWND(), 20, 10);
    headless::InjectMouseMove(start.x, start.y);
    headless::InjectMouseButton(1, true);
    headless::InjectMouseMove(start.x + 60, start.y + 40);
    headless::InjectMouseButton(1, false);
    // The move arrives through the message queue, so the test pumps until the new position shows
    // or the wait gives up.
    EXPECT_TRUE(PumpUntil([&] { return platform::GetWindowRectangle(frame.GetHWND()).left == 160; }))
        << "window at " << platform::GetWindowRectangle(frame.GetHWND()).left;
    EXPECT_EQ(platform::GetWindowRectangle(frame.GetHWND()).top, 140);
}

TEST_F(SkinFrameTest, CloseButtonClosesThroughOnClickWithCodeOne)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    const platform::WinPoint close = ControlCenter(frame, L"closebtn");
    headless::Click(close.x, close.y);
    // The close button's click ends the modal loop with code 1 and destroys the window, which the
    // next checks confirm.
    EXPECT_EQ(frame.ShowModal(), 1);
    EXPECT_EQ(frame.GetHWND(), nullptr);
    // The frame counts the end of its native window; one close must count exactly once.
    EXPECT_EQ(frame.windowGoneCount, 1);
    ASSERT_FALSE(frame.received.empty());
    bool clicked = false;
    for (const Received& r : frame.received) clicked |= r.type == L"click" && r.sender == L"closebtn";
    EXPECT_TRUE(clicked);
}

TEST_F(SkinFrameTest, TitleBarButtonsDriveTheWindowState)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    platform::WindowHandle window = frame.GetHWND();
    CControlUI* maxButton = frame.GetManager().FindControlByName(L"maxbtn");
    CControlUI* restoreButton = frame.GetManager().FindControlByName(L"restorebtn");

    const platform::WinPoint max = ControlCenter(frame, L"maxbtn");
    headless::Click(max.x, max.y);
    ASSERT_TRUE(PumpUntil([&] { return platform::IsWindowMaximized(window); }));
    // Maximising hides the maximise button and shows the restore button in its place.
    EXPECT_FALSE(maxButton->IsVisible());
    EXPECT_TRUE(restoreButton->IsVisible());

    // Laid out again at the new size before the next click.
    CControlUI* root = frame.GetManager().GetRoot();
    const int screenWidth = platform::GetWorkArea(window).Width();
    // The restore button must be laid out at the new width before its centre is taken, or the
    // click would land where it stood before the relayout.
    ASSERT_TRUE(
        PumpUntil([&] { return root->GetPos().Width() == screenWidth && restoreButton->GetPos().Width() > 0; }));
    const platform::WinPoint restore = ControlCenter(frame, L"restorebtn");
    headless::Click(restore.x, restore.y);
    ASSERT_TRUE(PumpUntil([&] { return !platform::IsWindowMaximized(window); }));
    EXPECT_TRUE(maxButton->IsVisible());
    EXPECT_FALSE(restoreButton->IsVisible());

    // Likewise the window must be back at 300 px with the maximise button laid out before the
    // minimise button's position is read.
    ASSERT_TRUE(PumpUntil([&] { return root->GetPos().Width() == 300 && maxButton->GetPos().Width() > 0; }));
    const platform::WinPoint min = ControlCenter(frame, L"minbtn");
    headless::Click(min.x, min.y);
    EXPECT_TRUE(PumpUntil([&] { return platform::IsWindowMinimized(window); }));
}

TEST_F(SkinFrameTest, DesktopCloseRequestClosesTheWindow)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    headless::InjectCloseRequest(frame.GetHWND());
    // SC_CLOSE becomes WM_CLOSE at once: there is no posted close code.
    EXPECT_EQ(frame.ShowModal(), 0);
    EXPECT_EQ(frame.GetHWND(), nullptr);
}

TEST_F(SkinFrameTest, EscapeClosesOnlyPlainWindowsAndEnterNothing)
{
    struct Case {
        const char* name;
        bool frame;  // CSkinFrame or the base class
        int key;
        // Each case ends through exactly one of two paths: code 1 if the key closed the window,
        // code 2 if the window stayed open until the timer fired.
        int expectedCode;  // 1: closed by the key; 2: still open, closed by the timer
    };
    const Case cases[] = {
        {"frame, Escape", true, VK_ESCAPE, 2},
        {"frame, Enter", true, VK_RETURN, 2},
        {"base window, Escape", false, VK_ESCAPE, 1},
        {"base window, Enter", false, VK_RETURN, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shared by both window kinds through their common CWindowWnd base; it claims only the
        // close timer and lets every other message through.
        auto closeOnTimer = [](CWindowWnd& window, uint32_t message, uintptr_t wParam) {
            if (message != WM_TIMER || wParam != kCloseTimer) return false;
            window.Close(2);
            return true;
        };
        // Only one of the two owners is filled per case; window points at whichever was created so
        // the rest of the loop is the same for both.
        std::unique_ptr<TestFrame> frame;
        std::unique_ptr<PlainWindow> plain;
        WindowImplBase* window = nullptr;
        if (c.frame) {
            frame = std::make_unique<TestFrame>(kLayout);
            frame->onMessage = [&](TestFrame& self, uint32_t m, uintptr_t w, intptr_t) {
                return closeOnTimer(self, m, w);
            };
            ASSERT_TRUE(frame->Open());
            window = frame.get();
        } else {
            plain = std::make_unique<PlainWindow>(kLayout);
            plain->onMessage = [&](PlainWindow& self, uint32_t m, uintptr_t w) { return closeOnTimer(self, m, w); };
            ASSERT_NE(plain->Create(nullptr, L"plain", WS_VISIBLE | WS_POPUP, 0, 100, 100, 300, 200), nullptr);
            window = plain.get();
        }
        // The key goes to the focused window, so focus is set before it is pressed.
        platform::SetKeyboardFocus(window->GetHWND());
        headless::PressKey(c.key);
        // The timer is set after the key is queued, so it only closes a window the key left open.
        platform::SetWindowTimer(window->GetHWND(), kCloseTimer, 300);
        EXPECT_EQ(window->ShowModal(), c.expectedCode);
    }
}

TEST_F(SkinFrameTest, WindowInitArrivesOnceBeforeTheFirstPaintIsShown)
{
    TestFrame frame(kLayout);
    bool paintedAtInit = true;
    int initCount = 0;
    // Checks the state at the moment "windowinit" arrives: controls already have sizes but the
    // window shows nothing yet.
    frame.onNotify = [&](TestFrame& self, UINotification& msg) {
        if (msg.type != L"windowinit") return;
        ++initCount;
        // Laid out already, not yet on the screen.
        EXPECT_GT(self.GetManager().FindControlByName(L"okBtn")->GetPos().Width(), 0);
        const headless::Image shot = headless::CaptureWindow(self.GetHWND());
        // Starts as true so the test also fails if the capture ever shows the white body at init
        // time.
        paintedAtInit = shot.width > 150 && shot.height > 120 && shot.At(150, 120) == 0xFFFFFFFFu;
    };
    ASSERT_TRUE(frame.Open());
    EXPECT_EQ(initCount, 1);
    EXPECT_FALSE(paintedAtInit);
    EXPECT_EQ(headless::CaptureWindow(frame.GetHWND()).At(150, 120), 0xFFFFFFFFu);

    // Repaints and a new size lay out again without a second "windowinit".
    platform::InvalidateWindowRect(frame.GetHWND(), nullptr);
    // A repaint and a resize to 320 by 220 must lay the controls out again without a second
    // "windowinit"; the OK button then spans the new width.
    platform::SetWindowPosition(frame.GetHWND(), 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(100);
    EXPECT_EQ(initCount, 1);
    EXPECT_EQ(frame.GetManager().FindControlByName(L"okBtn")->GetPos().Width(), 320);
}

TEST_F(SkinFrameTest, HandlerThatDestroysItsOwnWindow)
{
    TestFrame frame(kLayout);
    frame.onClick = [](TestFrame& self, UINotification& msg) {
        // The click handler destroys the native window itself rather than asking the frame to
        // close.
        if (msg.sender && msg.sender->GetName() == L"okBtn") platform::DestroyNativeWindow(self.GetHWND());
    };
    ASSERT_TRUE(frame.Open());
    const platform::WinPoint ok = ControlCenter(frame, L"okBtn");
    headless::Click(ok.x, ok.y);
    // The loop still ends, with code 0, the window counts as gone once and its manager leaves the
    // global list.
    EXPECT_EQ(frame.ShowModal(), 0);
    EXPECT_EQ(frame.GetHWND(), nullptr);
    EXPECT_EQ(frame.windowGoneCount, 1);
    const auto& managers = CUIManager::GetManagers();
    EXPECT_EQ(std::find(managers.begin(), managers.end(), &frame.GetManager()), managers.end());
}

TEST_F(SkinFrameTest, PromptOverPromptRunsNestedModalLoops)
{
    // The main window opens a prompt from a posted message, the prompt opens
    // a second one; each closes with its own code and its owner comes back.
    std::vector<std::string> log;
    TestFrame main(kLayout, L"MainFrame");
    ASSERT_TRUE(main.Open());
    // Each prompt is a local of the handler that opens it and lives only while its own ShowModal
    // runs.
    main.onMessage = [&](TestFrame& self, uint32_t message, uintptr_t, intptr_t) {
        if (message != kStep) return false;
        TestFrame first(kLayout, L"FirstPrompt");
        first.onMessage = [&](TestFrame& prompt, uint32_t m, uintptr_t, intptr_t) {
            if (m != kStep) return false;
            TestFrame second(kLayout, L"SecondPrompt");
            // The second prompt is owned by the first; while it runs modally, both the first
            // prompt and the main window report disabled in the log.
            EXPECT_TRUE(second.Create(prompt.GetHWND(), L"second", WS_POPUP, 0, 150, 150, 10, 10));
            second.onMessage = [&](TestFrame& inner, uint32_t m2, uintptr_t, intptr_t) {
                if (m2 != kStep) return false;
                log.push_back(std::string("second open; main ") +
                              (platform::IsWindowEnabled(self.GetHWND()) ? "enabled" : "disabled") + ", first " +
                              (platform::IsWindowEnabled(prompt.GetHWND()) ? "enabled" : "disabled"));
                inner.Close(3);
                return true;
            };
            // Posted rather than sent, so the step arrives inside the second prompt's own modal
            // loop.
            second.PostMessage(kStep);
            log.push_back("second returned " + std::to_string(second.ShowModal()));
            // The first prompt is enabled again as soon as its inner modal loop returns, before it
            // closes with code 2.
            log.push_back(std::string("first ") +
                          (platform::IsWindowEnabled(prompt.GetHWND()) ? "enabled" : "disabled"));
            prompt.Close(2);
            return true;
        };
        EXPECT_TRUE(first.Create(self.GetHWND(), L"first", WS_POPUP, 0, 120, 120, 10, 10));
        first.PostMessage(kStep);
        log.push_back("first returned " + std::to_string(first.ShowModal()));
        log.push_back(std::string("main ") + (platform::IsWindowEnabled(self.GetHWND()) ? "enabled" : "disabled"));
        self.Close(1);
        return true;
    };
    main.PostMessage(kStep);
    // The log must show the loops unwinding innermost first, each owner enabled again after its
    // prompt returns.
    EXPECT_EQ(main.ShowModal(), 1);
    const std::vector<std::string> expected = {
        "second open; main disabled, first disabled",
        "second returned 3",
        "first enabled",
        "first returned 2",
        "main enabled",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(SkinFrameTest, EverySkinSourceBuildsTheFrame)
{
    // The archive folder is a compile time path, converted from UTF-8 to the wide string the
    // settings use.
    const std::wstring archiveFolder = platform::Utf8ToWide(ZX_FRAME_ARCHIVE_DIR);
    struct Case {
        const char* name;
        SkinSourceType type;
        uint32_t id;
        std::wstring directory, layout, archive;
        std::wstring resourcePath;  // empty: left for the window to choose
    };
    const Case cases[] = {
        {"loose files below the program's folder", SkinSourceType::File, 0, L"skinwindow-skin", L"frame.xml", L"", L""},
        {"7z file", SkinSourceType::ArchiveFile, 0, L"", L"frame.xml", L"frame-skin.7z", archiveFolder},
        {"linked-in 7z archive, asked for in other case", SkinSourceType::ArchiveResource, 147, L"", L"Frame.XML", L"",
         L""},
        {"linked-in layout", SkinSourceType::ModuleResource, 501, L"", L"501", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the skin source state between cases so one source's files or open archive cannot
        // satisfy the next case.
        SkinSource::Reset();
        if (!c.resourcePath.empty()) CUIManager::SetResourcePath(c.resourcePath);
        // The settings give the source type, resource id, skin folder, layout name and window
        // class name; the archive file name is passed beside them.
        TestFrame frame(SkinFrameSettings{c.type, c.id, c.directory, c.layout, L"SourceFrame"}, c.archive);
        ASSERT_TRUE(frame.Open());
        CControlUI* origin = frame.GetManager().FindControlByName(L"origin");
        ASSERT_NE(origin, nullptr);
        EXPECT_EQ(origin->GetText(), L"packed frame");
        EXPECT_EQ(platform::GetWindowRectangle(frame.GetHWND()).Width(), 220);
        if (c.type == SkinSourceType::File) {
            const std::wstring path = CUIManager::GetResourcePath();
            // For loose files the resource path must point into the skin folder below the
            // program's folder.
            EXPECT_NE(path.find(L"skinwindow-skin"), std::wstring::npos) << platform::WideToUtf8(path);
        }
        if (c.type == SkinSourceType::ArchiveResource) {
            // Later windows find the archive open already.
            EXPECT_EQ(SkinSource::GetResourceArchiveName(), SkinSource::kMemoryArchiveName);
            TestFrame second(SkinFrameSettings{c.type, c.id, L"", L"frame.xml", L"SourceFrame"}, L"");
            ASSERT_TRUE(second.Open(nullptr, 400, 100));
            EXPECT_NE(second.GetManager().FindControlByName(L"origin"), nullptr);
        }
        // Every window is destroyed before the next case resets the skin source.
        DestroyAllWindows();
    }
}

TEST_F(SkinFrameTest, MissingArchiveResourceLeavesAnEmptyWindow)
{
    CSkinFrame frame(SkinFrameSettings{SkinSourceType::ArchiveResource, 999, L"", L"MainWnd.xml", L"NoSkin"});
    ASSERT_NE(frame.Create(nullptr, L"no skin", WS_POPUP, 0, 0, 0, 80, 60), nullptr);
    // With no archive under id 999, Create still gives a window, but no control tree was built.
    EXPECT_EQ(frame.GetManager().GetRoot(), nullptr);
}

using SkinFrameDeathTest = SkinFrameTest;

TEST_F(SkinFrameDeathTest, LayoutWithoutATreeEndsTheProcessWithStatusOne)
{
    // The threadsafe style runs the death test statement in a fresh process, away from the
    // headless display state of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const wchar_t* layout;
    } cases[] = {
        {"parse error", L"<Window size=\"10,10\"><VerticalLayout></Window>"},
        {"missing file", L"no-such-layout.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // std::_Exit(0) is reached only if Create returns, and that exit code fails the expected
        // status of 1; the text is matched against the child's error output.
        EXPECT_EXIT(
            {
                TestFrame frame(c.layout);
                frame.Create(nullptr, L"broken", WS_POPUP, 0, 0, 0, 10, 10);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "加载资源文件失败");
    }
}

}  // namespace
