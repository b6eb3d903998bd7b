// The inspection file that ZX_UI_INSPECT asks for.
#include "TestEnvironment.h"
#include "FrameTestSupport.h"

#include "platform/Clock.h"
#include "platform/HeadlessScreen.h"
#include "skinui/window/UIInspector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

using namespace SkinUI;
using namespace SkinWindowTest;

const wchar_t* const kLayout =
    LR"(<Window size="240,160">
  <VerticalLayout name="body" bkcolor="#FFFFFFFF" inset="10,20,10,10">
    <Label name="message" text="say &quot;hi&quot;" height="30" />
    <Button name="okBtn" text="确定" height="30" enabled="false" />
    <Button name="hiddenBtn" text="hidden" height="30" visible="false" />
    <Control height="10" />
  </VerticalLayout>
</Window>)";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string LineFor(const std::string& text, const std::string& name)
{
    for (const std::string& line : Lines(text))
        if (line.find("\"name\":\"" + name + "\"") != std::string::npos) return line;
    return {};
}

class UIInspectorTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("ui-inspect-" + std::to_string(random()) + ".jsonl");
        testenv::SetEnv("ZX_UI_INSPECT", m_path.string());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        platform::headless::SetWindowPositionsKnown(true);  // the display outlives the test
        testenv::UnsetEnv("ZX_UI_INSPECT");
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    std::filesystem::path m_path;
};

TEST_F(UIInspectorTest, FileDescribesEveryNamedControlOfVisibleWindows)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open(nullptr, 300, 200));
    ASSERT_TRUE(PumpUntil([&] { return !LineFor(ReadFile(m_path), "okBtn").empty(); }));
    const std::string text = ReadFile(m_path);

    // Screen coordinates: window at (300, 200), inset (10, 20), the label
    // 30 high above the button.
    EXPECT_EQ(LineFor(text, "okBtn"),
              "{\"window\":\"test frame\",\"name\":\"okBtn\",\"class\":\"Button\",\"x\":310,\"y\":250,\"w\":220,"
              "\"h\":30,\"coords\":\"screen\",\"visible\":true,\"enabled\":false,\"text\":\"确定\"}");
    EXPECT_EQ(LineFor(text, "message"),
              "{\"window\":\"test frame\",\"name\":\"message\",\"class\":\"Label\",\"x\":310,\"y\":220,\"w\":220,"
              "\"h\":30,\"coords\":\"screen\",\"visible\":true,\"enabled\":true,\"text\":\"say \\\"hi\\\"\"}");
    EXPECT_NE(LineFor(text, "hiddenBtn").find("\"visible\":false"), std::string::npos);
    EXPECT_NE(LineFor(text, "body").find("\"class\":\"VerticalLayout\""), std::string::npos);
    // Unnamed controls are left out.
    EXPECT_EQ(Lines(text).size(), 4u);
}

TEST_F(UIInspectorTest, FileFollowsChangesAndClosedWindows)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open(nullptr, 300, 200));
    ASSERT_TRUE(PumpUntil([&] { return !LineFor(ReadFile(m_path), "okBtn").empty(); }));

    CControlUI* message = frame.GetManager().FindControlByName(L"message");
    message->SetText(L"line one\nline two");
    EXPECT_TRUE(PumpUntil([&] {
        return LineFor(ReadFile(m_path), "message").find("\"text\":\"line one\\nline two\"") != std::string::npos;
    }));

    frame.GetManager().FindControlByName(L"okBtn")->SetEnabled(true);
    EXPECT_TRUE(
        PumpUntil([&] { return LineFor(ReadFile(m_path), "okBtn").find("\"enabled\":true") != std::string::npos; }));

    platform::SetWindowPosition(frame.GetHWND(), 320, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(
        PumpUntil([&] { return LineFor(ReadFile(m_path), "okBtn").find("\"x\":330,\"y\":260") != std::string::npos; }));

    // A second window joins; hiding or closing one takes its lines away.
    TestFrame other(LR"(<Window size="100,50"><Control name="otherCtl" /></Window>)");
    ASSERT_TRUE(other.Open(nullptr, 700, 100));
    EXPECT_TRUE(PumpUntil([&] { return !LineFor(ReadFile(m_path), "otherCtl").empty(); }));
    EXPECT_FALSE(LineFor(ReadFile(m_path), "okBtn").empty());
    platform::ShowNativeWindow(other.GetHWND(), SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return LineFor(ReadFile(m_path), "otherCtl").empty(); }));

    frame.Close(1);
    EXPECT_EQ(frame.ShowModal(), 1);
    // The last visible window is gone: nothing is left to describe.
    EXPECT_EQ(ReadFile(m_path), "");
}

// Timers come only when nothing is posted: work that keeps posting (the
// engine's events) must not keep the file on what the window showed before.
TEST_F(UIInspectorTest, FileFollowsChangesWhilePostedWorkKeepsTheQueueBusy)
{
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open(nullptr, 300, 200));
    ASSERT_TRUE(PumpUntil([&] { return !LineFor(ReadFile(m_path), "okBtn").empty(); }));

    constexpr uint32_t kWork = WM_USER + 77;
    const uint32_t start = platform::GetTickCount();
    int steps = 0;
    bool seenDuringWork = false;
    bool done = false;
    frame.onMessage = [&](TestFrame& f, uint32_t message, uintptr_t, intptr_t) {
        if (message != kWork) return false;
        // Each piece of work changes the text and posts the next one, until
        // the file shows a step or five seconds have passed.
        f.GetManager().FindControlByName(L"message")->SetText(L"step " + std::to_wstring(++steps));
        seenDuringWork = LineFor(ReadFile(m_path), "message").find("\"text\":\"step ") != std::string::npos;
        if (!seenDuringWork && platform::GetTickCount() - start < 5000) {
            platform::PostWindowMessage(f.GetHWND(), kWork, 0, 0);
        } else {
            done = true;
        }
        return true;
    };
    platform::PostWindowMessage(frame.GetHWND(), kWork, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return done; }, 10000));
    EXPECT_TRUE(seenDuringWork) << "after " << steps << " steps";
}

// Where the desktop keeps window positions to itself (Wayland), the window
// manager's idea of where a window is would send a tool to the wrong place:
// coordinates are the window's own, and every line says so.
TEST_F(UIInspectorTest, WindowRelativeWhereTheDesktopKeepsPositions)
{
    if (std::string_view(testenv::WindowTestDisplay()) != "headless")
        GTEST_SKIP() << "only the virtual screen can stand for a desktop that keeps positions to itself";
    ASSERT_TRUE(platform::headless::SetWindowPositionsKnown(false));
    EXPECT_FALSE(platform::WindowPositionsKnown());
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open(nullptr, 300, 200));
    ASSERT_TRUE(PumpUntil([&] { return !LineFor(ReadFile(m_path), "okBtn").empty(); }));
    EXPECT_EQ(LineFor(ReadFile(m_path), "okBtn"),
              "{\"window\":\"test frame\",\"name\":\"okBtn\",\"class\":\"Button\",\"x\":10,\"y\":50,\"w\":220,"
              "\"h\":30,\"coords\":\"window\",\"visible\":true,\"enabled\":false,\"text\":\"确定\"}");
    for (const std::string& line : Lines(ReadFile(m_path)))
        EXPECT_NE(line.find("\"coords\":\"window\""), std::string::npos) << line;

    // Moving the window changes nothing the file says.
    platform::SetWindowPosition(frame.GetHWND(), 320, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpFor(250);
    EXPECT_NE(LineFor(ReadFile(m_path), "okBtn").find("\"x\":10,\"y\":50,"), std::string::npos);

    // Back to a desktop that knows positions: screen coordinates again.
    ASSERT_TRUE(platform::headless::SetWindowPositionsKnown(true));
    frame.GetManager().FindControlByName(L"message")->SetText(L"again");
    EXPECT_TRUE(PumpUntil([&] {
        return LineFor(ReadFile(m_path), "okBtn")
                   .find("\"x\":330,\"y\":260,\"w\":220,\"h\":30,\"coords\":\"screen\"") != std::string::npos;
    }));
}

TEST_F(UIInspectorTest, NothingHappensWithoutTheVariable)
{
    testenv::UnsetEnv("ZX_UI_INSPECT");
    TestFrame frame(kLayout);
    ASSERT_TRUE(frame.Open());
    PumpFor(250);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    // No polling timer on the window: killing it finds nothing.
    EXPECT_FALSE(platform::KillWindowTimer(frame.GetHWND(), CUIInspector::kTimerId));
}

}  // namespace
