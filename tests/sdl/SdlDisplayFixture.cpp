/*
 * Starts one Xvfb server per test suite and shares it through static members. SetUp then connects
 * the test's XDesktop and opens a new SDL backend on that server, and TearDown closes both.
 * PumpUntil is the single event loop: it lets the backend deliver to `sink` in waits of up to 20
 * ms until a condition holds. PumpFor, WaitForPixel and ShowSurface are all built on PumpUntil.
 * Xdotool runs xdotool with a 30-second limit, which ClickAt and the input tests use to act as a
 * user.
 */
#include "SdlDisplayFixture.h"

#include "platform/Text.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Declared so posix_spawnp hands xdotool this process's environment, including the DISPLAY set in
// SetUpTestSuite.
extern char** environ;

namespace sdltest {

// Null when Xvfb could not start; `s_unavailable` then holds the reason that every test of the
// suite reports when it skips.
std::unique_ptr<XvfbServer> SdlDisplayFixture::s_server;
std::string SdlDisplayFixture::s_unavailable;

// `area` is not clipped, so the caller keeps it inside width x height. Rows are `rowPixels` apart,
// so padding is skipped: with width 100 and padding 4, row 2 starts at index 208.
void SolidImage::Fill(const WinRect& area, uint32_t argb) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) pixels[static_cast<size_t>(y) * rowPixels + x] = argb;
    }
}

void SdlDisplayFixture::SetUpTestSuite() {
    // Cleared first so a reason left over from an earlier suite is not reported for this one.
    s_unavailable.clear();
    s_server = XvfbServer::Start(kScreenWidth, kScreenHeight, s_unavailable);
    if (!s_server) return;
    // SDL and xdotool both find the server through DISPLAY; X11 is asked
    // for by name so that a desktop session around the tests cannot
    // substitute its own display.
    setenv("DISPLAY", s_server->DisplayName().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
}

void SdlDisplayFixture::TearDownTestSuite() { s_server.reset(); }

void SdlDisplayFixture::ConnectDesktop() {
    // GTEST_SKIP and ASSERT_TRUE return from ConnectDesktop only, which is why SetUp checks
    // IsSkipped and HasFatalFailure right after calling it.
    if (!s_server) GTEST_SKIP() << "no X server for the SDL display: " << s_unavailable;
    desktop = XDesktop::Connect(s_server->DisplayName());
    ASSERT_TRUE(desktop) << "cannot connect to " << s_server->DisplayName();
}

void SdlDisplayFixture::SetUp() {
    ConnectDesktop();
    if (IsSkipped() || HasFatalFailure()) return;
    backend = platform::windowing::CreateSdlBackend();
    ASSERT_TRUE(backend);
    std::string error;
    ASSERT_TRUE(backend->Open(error)) << error;
}

void SdlDisplayFixture::TearDown() {
    // `backend` is null when SetUp stopped before creating it.
    if (backend) backend->Close();
    backend.reset();
    desktop.reset();
}

// `done` is checked before each wait, so a condition already true returns at once without pumping.
// A wait lasts at most 20 ms, so the deadline is overshot by no more than one wait plus one check.
bool SdlDisplayFixture::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        backend->WaitEvents(20, sink);
    }
    return true;
}

void SdlDisplayFixture::PumpFor(int ms) {
    // The condition never holds, so this pumps for the whole `ms`; the false result is dropped.
    PumpUntil([] { return false; }, ms);
}

WindowHandle SdlDisplayFixture::Handle(int n) {
    // Handle(1) is 0x10010 and Handle(2) is 0x10020: distinct for each n and never null.
    return reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(0x10000 + 16 * n));
}

XDesktop::XWindow SdlDisplayFixture::ShowSurface(WindowHandle surface, const std::string& title, const WinRect& rect,
                                                 const SolidImage& image, uint32_t exStyle, uint32_t style) {
    platform::windowing::SurfaceParams params;
    params.title = platform::Utf8ToWide(title);
    params.rect = rect;
    params.style = style;
    params.exStyle = exStyle;
    if (!backend->CreateSurface(surface, params)) return 0;
    backend->ShowSurface(surface, true, true);
    backend->PresentSurface(surface, image.View(), {0, 0, image.width, image.height});
    // Only the low 24 bits are compared, as WaitForPixel takes rgb. The expected screen point
    // assumes the image's top-left lands at rect.left, rect.top. FindWindow runs only once that
    // pixel is showing.
    const uint32_t centre = image.At(image.width / 2, image.height / 2);
    if (!WaitForPixel(rect.left + image.width / 2, rect.top + image.height / 2, centre & 0xFFFFFF)) return 0;
    return desktop->FindWindow(title);
}

bool SdlDisplayFixture::WaitForPixel(int x, int y, uint32_t rgb, int timeoutMs) {
    return PumpUntil([&] { return desktop->PixelAt(x, y) == rgb; }, timeoutMs);
}

std::string SdlDisplayFixture::Describe(XDesktop::XWindow window) {
    XDesktop::Placement p;
    // A failed GetPlacement is taken to mean the window no longer exists.
    if (!desktop->GetPlacement(window, p)) return "window " + std::to_string(window) + " is gone";
    char text[256];
    // snprintf truncates at 255 characters rather than writing past `text`.
    snprintf(text, sizeof text, "window at %d,%d size %dx%d %s; pixels: top-left %06x centre %06x bottom-right %06x",
             p.x, p.y, p.width, p.height, p.mapped ? "mapped" : "unmapped", desktop->PixelAt(p.x, p.y),
             desktop->PixelAt(p.x + p.width / 2, p.y + p.height / 2),
             desktop->PixelAt(p.x + p.width - 1, p.y + p.height - 1));
    return text;
}

bool SdlDisplayFixture::Xdotool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = "xdotool";
    argv.push_back(program.data());
    // argv needs non-const char*, so the arguments are copied into writable strings. These stay
    // alive until the spawn, with "xdotool" as argv[0] and a null terminator.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // A --sync that never sees its change would wait for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // Polls every 5 ms without blocking. After the kill, the blocking waitpid reaps the child so
    // none is left behind.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A non-zero exit or death by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SdlDisplayFixture::ClickAt(int x, int y, int button) {
    // --sync makes xdotool wait until the pointer really is at (x, y) before clicking.
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

}  // namespace sdltest
