#pragma once
// Tests of the SDL display against a real (virtual) X server: each test
// suite starts its own Xvfb, each test opens the backend on it, and the
// test looks at the result through its own X connection (XDesktop) and
// drives the pointer and keyboard with xdotool, as a user would.
#include "RecordingSink.h"
#include "XDesktop.h"
#include "XvfbServer.h"

#include "platform/windowing/DisplayBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdltest {

// A solid image kept alive while it is presented; rows may be padded
// (`rowPixels` > width) as a bitmap's often are.
struct SolidImage {
    SolidImage(int width, int height, uint32_t argb, int padding = 0)
        : width(width),
          height(height),
          rowPixels(width + padding),
          pixels(static_cast<size_t>(width + padding) * height, argb) {}
    void Fill(const WinRect& area, uint32_t argb);
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * rowPixels + x]; }
    platform::PixelView View() const { return {pixels.data(), width, height, rowPixels * 4}; }
    int width;
    int height;
    int rowPixels;
    std::vector<uint32_t> pixels;
};

class SdlDisplayFixture : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Skips the test without a server; connects `desktop`, opens `backend`.
    void SetUp() override;
    void TearDown() override;
    // The first half of SetUp: skips without a server, connects `desktop`.
    void ConnectDesktop();

    // Lets the backend deliver events until `done` holds or `timeoutMs`
    // passes; true when it holds.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    // Lets the backend deliver events for a while (to show that something
    // does not arrive).
    void PumpFor(int ms);

    // A distinct handle value for a surface (the backend never reads it).
    static WindowHandle Handle(int n);
    // Creates a surface, shows it, presents `image` and waits until the
    // screen shows its centre pixel. Returns the X window, 0 on failure.
    XDesktop::XWindow ShowSurface(WindowHandle surface, const std::string& title, const WinRect& rect,
                                  const SolidImage& image, uint32_t exStyle = 0, uint32_t style = WS_POPUP);
    // Waits until the screen at (x, y) is `rgb`; false after the timeout.
    bool WaitForPixel(int x, int y, uint32_t rgb, int timeoutMs = 10000);

    // Where the window is and what it shows at its corners and centre, for
    // failure messages.
    std::string Describe(XDesktop::XWindow window);

    // Runs xdotool with these arguments; false when it fails.
    bool Xdotool(const std::vector<std::string>& args);
    // Moves the pointer and clicks `button` (X numbering) at a screen point.
    bool ClickAt(int x, int y, int button = 1);

    static std::string ServerName() { return s_server ? s_server->DisplayName() : std::string(); }

    std::unique_ptr<platform::windowing::DisplayBackend> backend;
    RecordingSink sink;
    std::unique_ptr<XDesktop> desktop;

private:
    static std::unique_ptr<XvfbServer> s_server;
    static std::string s_unavailable;
};

// Skips a test that needs xdotool when it is missing.
#define REQUIRE_XDOTOOL()                                                                \
    do {                                                                                 \
        if (!::sdltest::IsOnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed"; \
    } while (false)

}  // namespace sdltest
