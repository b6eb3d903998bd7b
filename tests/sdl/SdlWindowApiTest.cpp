// The window manager of platform/Window.h on the SDL display: a window
// shows on the X server and the pointer reaches its procedure.
#include "SdlDisplayFixture.h"

#include "platform/Window.h"

#include <chrono>

namespace sdltest {
namespace {

// One message as it reached RecordingProc, kept so tests can see what the window's procedure
// received and in which order.
struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// These are globals because the procedure is a plain function registered with the window class.
// SetUp clears both before each test.
std::vector<Seen> g_seen;
int g_captionHeight = 0;  // WM_NCHITTEST answers HTCAPTION above this line

// Records every message, answers hit tests itself and hands everything else to DefaultWindowProc.
// A hit test's lParam carries a screen point, which is converted to client coordinates. With
// g_captionHeight 0 no point inside the window lies above the line, so every hit test answers
// HTCLIENT.
intptr_t RecordingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    g_seen.push_back({message, wParam, lParam});
    if (message == WM_NCHITTEST) {
        const WinPoint client =
            platform::ScreenToClientPoint(window, {platform::PointX(lParam), platform::PointY(lParam)});
        return client.y < g_captionHeight ? HTCAPTION : HTCLIENT;
    }
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

class SdlWindowApiTest : public SdlDisplayFixture {
protected:
    // Returns early when the fixture has skipped or failed. opened records whether TearDown owes a
    // CloseDisplay.
    void SetUp() override {
        ConnectDesktop();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(platform::OpenDisplay("sdl", error)) << error;
        opened = true;
        ASSERT_EQ(platform::DisplayName(), "sdl");
        platform::WindowClassInfo info;
        info.name = L"ZxSdlProbe";
        info.proc = RecordingProc;
        info.style = CS_DBLCLKS;
        platform::RegisterWindowClass(info);  // already there from an earlier test is fine
        g_seen.clear();
        g_captionHeight = 0;
    }
    void TearDown() override {
        if (opened) platform::CloseDisplay();
        SdlDisplayFixture::TearDown();
    }

    // Runs the thread's message loop until `done` holds or the time is up;
    // a timer keeps the loop turning while nothing else happens.
    bool LoopUntil(WindowHandle window, const std::function<bool()>& done, int timeoutMs = 10000) {
        // The same timer id is killed after the loop on every path, so no timer outlives the call.
        platform::SetWindowTimer(window, 77, 20);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // done is checked before the first wait, so a condition that already holds returns at
        // once.
        bool held = done();
        while (!held && std::chrono::steady_clock::now() < deadline) {
            platform::WindowMessage message;
            // A false return ends the loop early, and the result is then whatever done gave last.
            if (!platform::GetThreadMessage(message)) break;
            platform::DispatchWindowMessage(message);
            held = done();
        }
        platform::KillWindowTimer(window, 77);
        return held;
    }

    // Returns the first recorded message of that kind, or nullptr; g_seen keeps arrival order.
    const Seen* Find(uint32_t message) const {
        for (const Seen& s : g_seen) {
            if (s.message == message) return &s;
        }
        return nullptr;
    }

    bool opened = false;
};

TEST_F(SdlWindowApiTest, WindowShowsItsPixelsAndItsProcedureGetsTheClick) {
    REQUIRE_XDOTOOL();
    const WindowHandle window =
        platform::CreateNativeWindow(0, L"ZxSdlProbe", L"api-window", WS_POPUP, 200, 150, 240, 160, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::ShowNativeWindow(window, SW_SHOW);
    SolidImage image(240, 160, 0xFF40A060u);
    ASSERT_TRUE(platform::PresentWindowPixels(window, image.View(), {0, 0, 240, 160}));
    // (320, 230) is the window's centre, 200 + 120 and 150 + 80.
    ASSERT_TRUE(LoopUntil(window, [&] { return desktop->PixelAt(320, 230) == 0x40A060u; }));

    // The click is at client (50, 60). WM_LBUTTONDOWN's lParam must carry those client
    // coordinates, not the screen ones.
    ASSERT_TRUE(ClickAt(200 + 50, 150 + 60));
    ASSERT_TRUE(LoopUntil(window, [&] { return Find(WM_LBUTTONUP) != nullptr; }));
    const Seen* down = Find(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(platform::PointX(down->lParam), 50);
    EXPECT_EQ(platform::PointY(down->lParam), 60);
}

TEST_F(SdlWindowApiTest, CaptionAnsweredByTheWindowIsDraggedByTheDesktop) {
    REQUIRE_XDOTOOL();
    g_captionHeight = 30;
    const WindowHandle window =
        platform::CreateNativeWindow(0, L"ZxSdlProbe", L"api-caption", WS_POPUP, 200, 150, 240, 160, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::ShowNativeWindow(window, SW_SHOW);
    SolidImage image(240, 160, 0xFF6040A0u);
    ASSERT_TRUE(platform::PresentWindowPixels(window, image.View(), {0, 0, 240, 160}));
    ASSERT_TRUE(LoopUntil(window, [&] { return desktop->PixelAt(320, 230) == 0x6040A0u; }));
    const XDesktop::XWindow x = desktop->FindWindow("api-caption");
    // Drains the requests queued so far, so only those caused by the click below are counted.
    desktop->TakeMoveResizeRequests();

    // In the caption: the desktop is asked to move the window; the press is not the window's.
    ASSERT_TRUE(ClickAt(200 + 100, 150 + 10));
    // Requests are gathered across loop turns, because each call to TakeMoveResizeRequests empties
    // the queue.
    std::vector<XDesktop::MoveResizeRequest> requests;
    ASSERT_TRUE(LoopUntil(window, [&] {
        for (const auto& r : desktop->TakeMoveResizeRequests()) requests.push_back(r);
        return !requests.empty();
    }));
    EXPECT_EQ(requests[0].window, x);
    EXPECT_EQ(requests[0].direction, 8);
    // The condition never holds, so this just runs the loop for 200 ms. That gives a stray button
    // message time to arrive before the test checks that none did.
    LoopUntil(
        window, [] { return false; }, 200);
    // Client y 10 is under g_captionHeight 30, so hit testing answered HTCAPTION and the press
    // became a desktop move instead of a WM_LBUTTONDOWN.
    EXPECT_NE(Find(WM_NCHITTEST), nullptr);
    EXPECT_EQ(Find(WM_LBUTTONDOWN), nullptr);

    // Below it: the window's own click.
    ASSERT_TRUE(ClickAt(200 + 100, 150 + 80));
    // Client y 80 is past the 30-pixel caption, so this press reaches the procedure as an ordinary
    // click.
    ASSERT_TRUE(LoopUntil(window, [&] { return Find(WM_LBUTTONUP) != nullptr; }));
    ASSERT_NE(Find(WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(platform::PointY(Find(WM_LBUTTONDOWN)->lParam), 80);
}

}  // namespace
}  // namespace sdltest
