// Opening the display, its screen, waking a wait, the clipboard, and what
// the desktop does to surfaces (move, resize, focus, close).
#include "SdlDisplayFixture.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace sdltest {
namespace {

using Kind = SinkEvent::Kind;
using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class SdlDisplayTest : public SdlDisplayFixture {};

int g_errorsSeen = 0;
int g_lastErrorCode = 0;
int RecordError(Display*, XErrorEvent* error) {
    ++g_errorsSeen;
    g_lastErrorCode = error->error_code;
    return 0;
}

TEST_F(SdlDisplayTest, OpenWithoutAServerFailsWithOneLineThenOpensOnceItIsThere) {
    backend->Close();
    // A display number that no server listens on.
    int unused = 900;
    struct stat info;
    while (stat(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), &info) == 0) ++unused;
    const std::string good = ServerName();
    setenv("DISPLAY", (":" + std::to_string(unused)).c_str(), 1);
    std::string error;
    const bool opened = backend->Open(error);
    setenv("DISPLAY", good.c_str(), 1);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // A failed attempt leaves nothing behind that spoils the next one.
    error.clear();
    ASSERT_TRUE(backend->Open(error)) << error;
    EXPECT_EQ(backend->ScreenSize(), (WinSize{kScreenWidth, kScreenHeight}));
}

TEST_F(SdlDisplayTest, ScreenAndWorkAreaAreTheServersScreen) {
    EXPECT_EQ(backend->ScreenSize(), (WinSize{kScreenWidth, kScreenHeight}));
    // No window manager reserves anything here.
    EXPECT_EQ(backend->WorkArea(), (WinRect{0, 0, kScreenWidth, kScreenHeight}));
}

TEST_F(SdlDisplayTest, WakeEndsAWaitFromAnotherThread) {
    // Nothing to deliver: a wait lasts its time out.
    auto start = Clock::now();
    backend->WaitEvents(300, sink);
    EXPECT_GE(ElapsedMs(start), 250);

    start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        backend->Wake();
    });
    backend->WaitEvents(20000, sink);
    const int waited = ElapsedMs(start);
    waker.join();
    EXPECT_LT(waited, 10000) << "the wake did not end the wait";
    EXPECT_GE(waited, 100);
}

// SDL wakes a wait by sending an event to one of the program's windows from
// the waking thread; a window destroyed meanwhile makes the server answer
// BadWindow, which Xlib's default handler turns into the end of the program.
TEST_F(SdlDisplayTest, ARequestForAWindowAlreadyGoneDoesNotReachTheErrorHandler) {
    // The handler the tests' own X connection installed, put back at the end.
    const XErrorHandler fixtureHandler = XSetErrorHandler(RecordError);
    XSetErrorHandler(fixtureHandler);
    backend->Close();
    // What handled errors before the display opened still gets every other one.
    XSetErrorHandler(RecordError);
    std::string error;
    ASSERT_TRUE(backend->Open(error)) << error;
    g_errorsSeen = 0;
    Display* x = XOpenDisplay(ServerName().c_str());
    ASSERT_NE(x, nullptr);
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(x, gone, False, NoEventMask, &event);
    XSync(x, False);
    EXPECT_EQ(g_errorsSeen, 0) << "the error for a window already gone reached the program's handler";
    XFreePixmap(x, gone);  // not a pixmap: BadPixmap, which is not ours to drop
    XSync(x, False);
    EXPECT_EQ(g_errorsSeen, 1);
    EXPECT_EQ(g_lastErrorCode, BadPixmap);
    XCloseDisplay(x);
    backend->Close();
    XSetErrorHandler(fixtureHandler);
    ASSERT_TRUE(backend->Open(error)) << error;
}

TEST_F(SdlDisplayTest, WakeBeforeAWaitEndsTheNextOneOnly) {
    backend->Wake();
    backend->Wake();
    backend->Wake();
    auto start = Clock::now();
    backend->WaitEvents(20000, sink);
    EXPECT_LT(ElapsedMs(start), 10000);
    // The wakes were one; the following wait runs its full time.
    start = Clock::now();
    backend->WaitEvents(300, sink);
    EXPECT_GE(ElapsedMs(start), 250);
    EXPECT_TRUE(sink.events.empty()) << sink.Describe();
}

TEST_F(SdlDisplayTest, ClipboardKeepsTextOutsideAscii) {
    const std::wstring text = L"Zorvix \x89c6\x9891\x8f6c\x6362\x5668 \x2713 \U0001F600 end";
    ASSERT_TRUE(backend->SetClipboard(text));
    EXPECT_EQ(backend->GetClipboard(), text);
    ASSERT_TRUE(backend->SetClipboard(L"second"));
    EXPECT_EQ(backend->GetClipboard(), L"second");
}

TEST_F(SdlDisplayTest, WhatTheDesktopDoesToASurfaceIsReported) {
    const WindowHandle h = Handle(1);
    SolidImage image(120, 90, 0xFF336699u);
    const XDesktop::XWindow window = ShowSurface(h, "desktop-moves", {100, 100, 220, 190}, image);
    ASSERT_NE(window, 0u);
    sink.Clear();

    desktop->Move(window, 410, 320);
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Moved) > 0; })) << sink.Describe();
    EXPECT_EQ(sink.Of(Kind::Moved).back().point, (WinPoint{410, 320}));
    EXPECT_EQ(sink.Of(Kind::Moved).back().surface, h);

    sink.Clear();
    desktop->Resize(window, 220, 140);
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Resized) > 0 && sink.Count(Kind::Exposed) > 0; }))
        << sink.Describe();
    EXPECT_EQ(sink.Of(Kind::Resized).back().size, (WinSize{220, 140}));
    EXPECT_EQ(sink.Count(Kind::Resized), 1u) << "one resize, one report\n" << sink.Describe();

    sink.Clear();
    desktop->RequestClose(window);
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::CloseRequested) > 0; })) << sink.Describe();
    EXPECT_EQ(sink.Of(Kind::CloseRequested)[0].surface, h);
    XDesktop::Placement placement;
    ASSERT_TRUE(desktop->GetPlacement(window, placement));
    EXPECT_TRUE(placement.mapped) << "closing is the window manager's decision";
}

TEST_F(SdlDisplayTest, FocusMovingBetweenSurfacesIsReported) {
    SolidImage image(100, 80, 0xFF996633u);
    const XDesktop::XWindow first = ShowSurface(Handle(1), "focus-first", {100, 100, 200, 180}, image);
    const XDesktop::XWindow second = ShowSurface(Handle(2), "focus-second", {300, 100, 400, 180}, image);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    auto gained = [&](WindowHandle h) {
        for (const SinkEvent& e : sink.Of(Kind::FocusChanged)) {
            if (e.surface == h && e.flag) return true;
        }
        return false;
    };
    desktop->Focus(first);
    ASSERT_TRUE(PumpUntil([&] { return gained(Handle(1)); })) << sink.Describe();
    sink.Clear();
    desktop->Focus(second);
    ASSERT_TRUE(PumpUntil([&] { return gained(Handle(2)); })) << sink.Describe();
    const auto changes = sink.Of(Kind::FocusChanged);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0].surface, Handle(1));
    EXPECT_FALSE(changes[0].flag) << "the first one loses it before the second gains it";
}

}  // namespace
}  // namespace sdltest
