// Timing of the framework's real windows on one display, medians over runs:
//  - process start to the first presented frame of the installer's main
//    window layout (one child process per run, timed from outside),
//  - a full repaint of that window, from invalidating its client area to the
//    WM_PAINT that presented it, with the heap allocations it makes, and the
//    message read that follows it (a display may pass the pixels on to its
//    server only once the thread looks for its next message),
//  - a click on its install button, from the input to the repaint that
//    shows the button's new state on the screen.
// The window is a CSkinFrame (the installer main window's base class) on the
// layout "MainWnd.xml" of the embedded installer skin.
// Usage: zx_window_bench headless|sdl|win32 [RUNS]
//        zx_window_bench --first-frame DISPLAY prefetch|plain|parts
//                                           (one start-up run's child)
// "win32" is the Windows build's display: the system's windows.
#include "AllocationCounter.h"
#include "InputDriver.h"
#include "TimedFrame.h"

#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/Resources.h"
#include "skinui/core/ControlUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/manager/UIResources.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/Font.h"
#include "skinui/render/ImageDecoder.h"
#include "skinui/window/SkinPrefetch.h"
#include "skinui/window/WindowShadow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWaitMs = 5000;  // a step that takes longer has failed

// steady_clock reads the system's monotonic clock (CLOCK_MONOTONIC on Linux,
// the performance counter on Windows), which every process shares: a time
// printed by the child compares with one taken by the parent.
long long Nanos(BenchClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
double Micros(BenchClock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Samples {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Quantile(double q) const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
    }
};

void Report(const char* what, const Samples& s)
{
    std::printf("%-50s %9.1f us   (p90 %.1f, %zu runs)\n", what, s.Quantile(0.5), s.Quantile(0.9), s.values.size());
}

SkinUI::SkinFrameSettings MainWindowSettings()
{
    SkinUI::SkinFrameSettings settings;
    settings.sourceType = SkinUI::SkinSourceType::ArchiveResource;
    settings.resourceId = 147;
    settings.layoutFile = L"MainWnd.xml";
    settings.className = L"MainWnd";
    return settings;
}

// What the installer does before its main window: the display, the skin
// archive linked into the program, shadows.
bool OpenDisplayForSkin(const std::string& kind, std::string& error)
{
    if (!platform::OpenDisplay(kind, error)) return false;
    SkinUI::CUIManager::SetUse7zArchive(true);
    SkinUI::CWindowShadow::Initialize();
    return true;
}

// As the installer opens its main window.
bool OpenMainWindow(CTimedFrame& frame)
{
    if (!frame.Create(nullptr, L"Window benchmark", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) return false;
    frame.CenterWindow();
    frame.ShowWindow(true, true);
    return true;
}

bool FirstPaintPresented(const CTimedFrame& frame) { return frame.FirstAfter(0, WM_PAINT) != nullptr; }

// ---- start-up: the child ----------------------------------------------------

// How a start-up child opens its window:
//  - "prefetch": as the installer, with the skin prefetch started before the
//    display is opened and adopted after it (skinui/window/SkinPrefetch.h);
//  - "plain": without it, everything on the UI thread after the display;
//  - "parts": as "plain", with the pieces of the skin's first use done and
//    timed one by one before the window is created: the archive opened, the
//    text engine's first font, the layout's fonts, the images of the first
//    frame read and decoded (the prefetch's own work, on the UI thread).
enum class StartMode { Prefetch, Plain, Parts };

// Prints, in steady-clock nanoseconds, when main() was entered, the display
// opened, the skin work before the window was done (the prefetch adopted;
// in "parts": the archive, the first font, the fonts, the images, four
// times), the window
// created and shown (skin loaded, tree built, nothing painted yet), its
// first frame presented, and that first WM_PAINT's dispatch returned (the
// drop shadow follows its window's paint and is built and presented by
// then); "error: ..." on failure.
int FirstFrameChild(const std::string& kind, StartMode mode)
{
    const BenchClock::time_point entered = BenchClock::now();
    std::unique_ptr<SkinUI::SkinPrefetch> prefetch;
    if (mode == StartMode::Prefetch) prefetch = std::make_unique<SkinUI::SkinPrefetch>(MainWindowSettings());
    std::string error;
    if (!OpenDisplayForSkin(kind, error)) {
        std::printf("error: %s\n", error.c_str());
        return 1;
    }
    const BenchClock::time_point opened = BenchClock::now();
    std::vector<long long> ready;
    std::unique_ptr<SkinUI::CFont> firstFont;
    if (prefetch) {
        (void)prefetch->Adopt();
        ready.push_back(Nanos(BenchClock::now()));
    } else if (mode == StartMode::Parts) {
        (void)SkinUI::SkinSource::SetResourceArchiveData(platform::FindResource(L"ZIPRES", 147));
        ready.push_back(Nanos(BenchClock::now()));
        firstFont = SkinUI::CFont::Create(SkinUI::FontStyle{});
        ready.push_back(Nanos(BenchClock::now()));
        std::vector<uint8_t> bytes;
        std::wstring readError;
        SkinUI::CSkinMarkup layout;
        std::vector<SkinUI::CUIResources::DecodedImage> images;
        const bool read = SkinUI::SkinSource::ReadFile(L"MainWnd.xml", bytes, readError) && layout.LoadFromMem(bytes);
        std::vector<std::unique_ptr<SkinUI::CFont>> fonts;
        if (read)
            for (const SkinUI::FontStyle& style : SkinUI::SkinPrefetch::LayoutFonts(layout.GetRoot()))
                fonts.push_back(SkinUI::CFont::Create(style));
        SkinUI::CUIResources::AdoptMadeFonts(std::move(fonts));
        ready.push_back(Nanos(BenchClock::now()));
        if (read) {
            std::vector<SkinUI::SkinPrefetch::ImageKey> names;
            SkinUI::SkinPrefetch::CollectImages(layout.GetRoot(), names);
            for (const auto& [name, mask] : names)
                if (SkinUI::SkinSource::ReadFile(name, bytes, readError))
                    images.push_back({name, mask, SkinUI::DecodeImage(bytes, mask)});
        }
        SkinUI::CUIResources::AdoptDecodedImages(std::move(images), SkinUI::SkinSource::Generation());
        ready.push_back(Nanos(BenchClock::now()));
    }
    int status = 1;
    {
        CTimedFrame frame(MainWindowSettings());
        if (!OpenMainWindow(frame)) {
            std::printf("error: the window could not be created\n");
        } else {
            const BenchClock::time_point shown = BenchClock::now();
            if (!frame.RunUntil([&] { return FirstPaintPresented(frame); }, kWaitMs)) {
                std::printf("error: no frame was presented\n");
            } else {
                const BenchClock::time_point dispatched = BenchClock::now();
                std::printf("%lld %lld", Nanos(entered), Nanos(opened));
                for (long long t : ready) std::printf(" %lld", t);
                std::printf(" %lld %lld %lld\n", Nanos(shown), Nanos(frame.FirstAfter(0, WM_PAINT)->at),
                            Nanos(dispatched));
                status = 0;
            }
        }
        std::fflush(stdout);
        platform::DestroyNativeWindow(frame);
    }
    platform::CloseDisplay();
    return status;
}

// ---- start-up: the parent ---------------------------------------------------

const char* ModeName(StartMode mode)
{
    return mode == StartMode::Prefetch ? "prefetch" : mode == StartMode::Plain ? "plain" : "parts";
}

bool MeasureStartup(const std::string& kind, int runs, StartMode mode)
{
    const std::wstring command = L"\"" + platform::GetModuleFileName() + L"\" --first-frame " +
                                 platform::Utf8ToWide(kind) + L" " + platform::Utf8ToWide(ModeName(mode));
    const size_t readySteps = mode == StartMode::Prefetch ? 1 : mode == StartMode::Parts ? 4 : 0;
    const size_t count = 5 + readySteps;
    std::vector<Samples> since(count);  // from process start
    std::vector<Samples> step(count);   // from the step before
    // The first run fills the page cache and is not counted.
    for (int i = -1; i < runs; ++i) {
        platform::ChildProcess child;
        int errorCode = 0;
        const BenchClock::time_point start = BenchClock::now();
        if (!child.Start(command, errorCode)) {
            std::printf("   the child process could not be started (errno %d)\n", errorCode);
            return false;
        }
        child.CloseStdin();
        std::string out;
        char buffer[512];
        for (long n; (n = child.ReadStdout(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        const uint32_t code = child.Wait();
        std::vector<long long> times;
        for (const char* p = out.c_str(); times.size() < count;) {
            char* end = nullptr;
            const long long t = std::strtoll(p, &end, 10);
            if (end == p) break;
            times.push_back(t);
            p = end;
        }
        if (code != 0 || times.size() != count) {
            std::printf("   start-up run failed (exit %u): %s", code, out.empty() ? "no output\n" : out.c_str());
            return false;
        }
        if (i < 0) continue;
        long long previous = Nanos(start);
        for (size_t k = 0; k < count; ++k) {
            since[k].Add(static_cast<double>(times[k] - Nanos(start)) / 1000.0);
            step[k].Add(static_cast<double>(times[k] - previous) / 1000.0);
            previous = times[k];
        }
    }
    std::vector<std::string> names = {"main() entered", "display open"};
    if (mode == StartMode::Prefetch) names.push_back("prefetch adopted");
    if (mode == StartMode::Parts) {
        names.push_back("skin archive opened");
        names.push_back("first font made");
        names.push_back("layout's fonts made");
        names.push_back("first frame's images decoded");
    }
    names.insert(names.end(), {"window created and shown", "first frame presented", "that paint's dispatch returned"});
    std::printf("   start-up, %s (%d processes):\n", ModeName(mode), runs);
    for (size_t k = 0; k < count; ++k) {
        const std::string what = "process start -> " + names[k];
        Report(what.c_str(), since[k]);
        if (k > 1) Report(("  step: " + names[k]).c_str(), step[k]);
    }
    return true;
}

// ---- full repaint -----------------------------------------------------------

// Invalidates the whole client area and runs messages until the WM_PAINT
// that follows has presented; the time from just before the invalidation.
bool TimeFullRepaint(CTimedFrame& frame, double& micros)
{
    frame.ClearLog();
    const BenchClock::time_point start = BenchClock::now();
    platform::InvalidateWindowRect(frame, nullptr);
    if (!frame.RunUntil([&] { return FirstPaintPresented(frame); }, kWaitMs)) return false;
    const CTimedFrame::Event& paint = *frame.FirstAfter(0, WM_PAINT);
    micros = Micros(paint.at - start);
    return paint.area == platform::GetClientRectangle(frame);
}

// The time of one look at the thread's queue that leaves what it finds.
double TimePeek()
{
    platform::WindowMessage msg;
    const BenchClock::time_point start = BenchClock::now();
    (void)platform::PeekThreadMessage(msg, false);
    return Micros(BenchClock::now() - start);
}

bool MeasureFullRepaint(CTimedFrame& frame, int runs)
{
    Samples repaint, nextRead, laterRead;
    for (int i = 0; i < runs; ++i) {
        double micros = 0;
        if (!TimeFullRepaint(frame, micros)) {
            std::printf("   the whole client area was not repainted and presented\n");
            return false;
        }
        repaint.Add(micros);
        // The second look is the same call with the paint already behind it.
        nextRead.Add(TimePeek());
        laterRead.Add(TimePeek());
    }
    Report("full repaint: invalidate -> WM_PAINT presented", repaint);
    Report("  then a look at the message queue", nextRead);
    Report("  and a second look", laterRead);
    // A repaint that a user causes follows idle time, in which other work
    // has had the processor and its caches.
    Samples afterIdle;
    for (int i = 0; i < std::max(10, runs / 10); ++i) {
        frame.RunFor(100);
        double micros = 0;
        if (!TimeFullRepaint(frame, micros)) return false;
        afterIdle.Add(micros);
    }
    Report("same, each after 100 ms idle", afterIdle);
    constexpr int kCounted = 10;
    const long before = AllocationsSoFar();
    for (int i = 0; i < kCounted; ++i) {
        double ignored = 0;
        if (!TimeFullRepaint(frame, ignored)) return false;
    }
    if (before >= 0)
        std::printf("%-50s %9.1f\n", "heap allocations per full repaint",
                    static_cast<double>(AllocationsSoFar() - before) / kCounted);
    return true;
}

// ---- click ------------------------------------------------------------------

struct ClickTarget {
    platform::WinRect button;  // screen coordinates
    platform::WinPoint centre;
    // Another point of the button, beyond the double-click distance of both
    // displays from the centre: a press there right after a click is a
    // press of its own, not the second half of a double click.
    platform::WinPoint pressAt;
    platform::WinPoint away;  // inside the window, over no control that reacts to the pointer
};

bool FindClickTarget(CTimedFrame& frame, const wchar_t* name, ClickTarget& out)
{
    SkinUI::CControlUI* control = frame.GetManager().FindControlByName(name);
    if (!control) return false;
    const auto& pos = control->GetPos();
    const platform::WinPoint topLeft = platform::ClientToScreenPoint(frame, {pos.left, pos.top});
    out.button = {topLeft.x, topLeft.y, topLeft.x + (pos.right - pos.left), topLeft.y + (pos.bottom - pos.top)};
    out.centre = {(out.button.left + out.button.right) / 2, (out.button.top + out.button.bottom) / 2};
    out.pressAt = {out.centre.x + std::min(60, out.button.Width() / 2 - 4), out.centre.y};
    out.away = {out.button.left - 60, out.centre.y};
    return out.button.Width() > 80;
}

// When the steps that follow an input happened, in microseconds from the
// moment just before it was handed to the display.
struct InputTiming {
    double arrived = 0;    // the first mouse message began to be handled
    double handled = 0;    // the message `input` had been handled
    double presented = 0;  // the repaint after it had been presented
    double painting = 0;   // that WM_PAINT alone: layout, paint, present
};

// Runs messages until the frame has presented a paint after handling `input`.
bool WaitForRepaintAfter(CTimedFrame& frame, uint32_t input, BenchClock::time_point start, InputTiming& out)
{
    if (!frame.RunUntil([&] { return frame.FirstAfter(input, WM_PAINT) != nullptr; }, kWaitMs)) return false;
    const CTimedFrame::Event& paint = *frame.FirstAfter(input, WM_PAINT);
    out.arrived = Micros(frame.Log().front().began - start);
    out.handled = Micros(frame.FirstAfter(0, input)->at - start);
    out.presented = Micros(paint.at - start);
    out.painting = Micros(paint.at - paint.began);
    return true;
}

bool MeasureClicks(CTimedFrame& frame, IInputDriver& input, int runs)
{
    ClickTarget target;
    if (!FindClickTarget(frame, L"defaultInstallBtn", target)) {
        std::printf("   the layout has no \"defaultInstallBtn\"\n");
        return false;
    }
    std::printf("   input: %s\n", input.Method().c_str());
    if (const double rtt = input.RoundTripMicros(); rtt > 0)
        std::printf("%-50s %9.1f us\n", "request round trip to the X server (median)", rtt);

    Samples arrived, handled, presented, painting, press, release;
    InputTiming timing;
    for (int i = 0; i < runs; ++i) {
        input.MoveTo(target.away.x, target.away.y);
        frame.RunFor(100);
        const std::vector<uint32_t> normal = input.Grab(frame, target.button);

        frame.ClearLog();
        BenchClock::time_point start = BenchClock::now();
        input.Click(target.centre.x, target.centre.y);
        if (!WaitForRepaintAfter(frame, WM_LBUTTONUP, start, timing)) {
            std::printf("   the click was not followed by a presented repaint\n");
            return false;
        }
        arrived.Add(timing.arrived);
        handled.Add(timing.handled);
        presented.Add(timing.presented);
        painting.Add(timing.painting);
        const std::vector<uint32_t> hot = input.Grab(frame, target.button);
        if (normal.empty() || hot == normal) {
            std::printf("   the click did not change the button on the screen\n");
            return false;
        }

        input.MoveTo(target.pressAt.x, target.pressAt.y);
        frame.RunFor(50);
        frame.ClearLog();
        start = BenchClock::now();
        input.LeftButton(true);
        if (!WaitForRepaintAfter(frame, WM_LBUTTONDOWN, start, timing)) {
            std::printf("   the press was not followed by a presented repaint\n");
            return false;
        }
        press.Add(timing.presented);
        if (input.Grab(frame, target.button) == hot) {
            std::printf("   the press did not show the pushed button on the screen\n");
            return false;
        }

        frame.ClearLog();
        start = BenchClock::now();
        input.LeftButton(false);
        if (!WaitForRepaintAfter(frame, WM_LBUTTONUP, start, timing)) {
            std::printf("   the release was not followed by a presented repaint\n");
            return false;
        }
        release.Add(timing.presented);
    }
    Report("click (move, press, release) -> first message", arrived);
    Report("click -> button-up handled", handled);
    Report("click -> repaint presented", presented);
    Report("  of which the WM_PAINT (layout, paint, present)", painting);
    Report("press over the button -> pushed state presented", press);
    Report("release -> hot state presented", release);
    return true;
}

// ---- one display ------------------------------------------------------------

bool BenchDisplay(const std::string& kind, int runs)
{
    std::printf("-- display %s: layout MainWnd.xml of the embedded installer skin, as a CSkinFrame\n", kind.c_str());
    // As the installer starts, then without the prefetch, then the same
    // with its pieces timed one by one on the UI thread.
    bool ok = MeasureStartup(kind, std::max(5, runs / 10), StartMode::Prefetch);
    ok = MeasureStartup(kind, std::max(5, runs / 10), StartMode::Plain) && ok;
    ok = MeasureStartup(kind, std::max(5, runs / 10), StartMode::Parts) && ok;

    std::string error;
    if (!OpenDisplayForSkin(kind, error)) {
        std::printf("   display %s: %s\n", kind.c_str(), error.c_str());
        return false;
    }
    {
        CTimedFrame frame(MainWindowSettings());
        if (!OpenMainWindow(frame) || !frame.RunUntil([&] { return FirstPaintPresented(frame); }, kWaitMs)) {
            std::printf("   the main window did not open\n");
            platform::CloseDisplay();
            return false;
        }
        frame.RunFor(300);  // shadow, hover and start-up notifications settle
        const platform::WinRect client = platform::GetClientRectangle(frame);
        std::printf("   window %d x %d\n", client.Width(), client.Height());
        ok = MeasureFullRepaint(frame, runs) && ok;

        std::unique_ptr<IInputDriver> input;
        if (kind == "headless") input = MakeHeadlessInput();
        else input = MakeDesktopInput(error);
        if (input) ok = MeasureClicks(frame, *input, std::max(5, runs / 4)) && ok;
        else std::printf("   clicks skipped: %s\n", error.c_str());
        platform::DestroyNativeWindow(frame);
    }
    platform::CloseDisplay();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--first-frame" && argc > 3) {
        const std::string mode = argv[3];
        return FirstFrameChild(argv[2], mode == "plain"   ? StartMode::Plain
                                        : mode == "parts" ? StartMode::Parts
                                                          : StartMode::Prefetch);
    }
    if (first != "headless" && first != "sdl" && first != "win32") {
        std::fprintf(stderr, "usage: zx_window_bench headless|sdl|win32 [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(10, std::atoi(argv[2])) : 200;
    return BenchDisplay(first, runs) ? 0 : 1;
}
