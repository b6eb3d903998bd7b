// The installer guard and the crash filter as Linux has them: a lock on a
// file of the runtime folder, and deaths by signals.
#include "TestSupport.h"

#include "platform/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <unistd.h>

namespace {

using namespace testsupport;

class InstallerGuard : public IsolatedHome {
protected:
    void SetUp() override {
        IsolatedHome::SetUp();
        UnsetEnv("DISPLAY");
        UnsetEnv("WAYLAND_DISPLAY");
        SetEnv("ZX_DISPLAY", "sdl");
    }
};

TEST_F(InstallerGuard, IsALockOnItsRuntimeFile) {
    // Any process that locks the file holds the guard, and a holder that is
    // killed does not block the next installer. (The holder's command, cat,
    // ends with its input when the holder object goes.)
    platform::ChildProcess holder;
    int error = 0;
    ASSERT_TRUE(holder.Start(
        L"/usr/bin/flock -n -o \"" + W(root / "runtime/A2E224EA21B7DB14_Installer_ZXZaduvEzerir.lock") + L"\" cat",
        error));
    for (int i = 0; i < 100 && RunToEnd(L"\"" ZX_INSTALLER_PATH "\"") != 255u; ++i) ::usleep(20000);
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 255u);
    KillProcess(holder.pid());
    holder.Wait();
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 1u);
}

// One run of the crash child: how it ended, how long it took, what its
// filter wrote and what it said on standard error.
struct CrashRun {
    uint32_t exit = 0;
    double seconds = 0;
    std::string marker;
    std::string errors;
};

CrashRun RunCrashChild(const wchar_t* how) {
    const fs::path dir = MakeTempDir();
    CrashRun run;
    const auto start = std::chrono::steady_clock::now();
    run.exit = RunToEnd(L"\"" ZX_CRASH_CHILD_PATH "\" \"" + W(dir / "marker") + L"\" " + how, &run.errors);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.marker = ReadFile(dir / "marker");
    fs::remove_all(dir);
    return run;
}

// The child's limit is 30 s except for the hang: a report that is done ends
// the process without waiting for it.
constexpr double kPromptly = 10;

TEST(CrashFilter, RunsTheFilterAndStillDiesByTheSignal) {
    struct Case {
        const wchar_t* how;
        uint32_t exit;
    } cases[] = {
        {L"segv", 128 + SIGSEGV}, {L"abort", 128 + SIGABRT}, {L"fpe", 128 + SIGFPE}, {L"divide", 128 + SIGFPE}};
    for (const auto& c : cases) {
        const CrashRun run = RunCrashChild(c.how);
        EXPECT_EQ(run.exit, c.exit) << c.how << "\n" << run.errors;
        EXPECT_EQ(run.marker, "filtered") << c.how;
        EXPECT_LT(run.seconds, kPromptly) << c.how;
    }
}

TEST(CrashFilter, ReportsAStackOverflowOnAWorkerThread) {
    // The handler needs a stack of its own on every thread the program starts.
    const CrashRun run = RunCrashChild(L"overflow-on-worker");
    EXPECT_EQ(run.exit, 128u + SIGSEGV) << run.errors;
    EXPECT_EQ(run.marker, "filtered");
    EXPECT_LT(run.seconds, kPromptly);
}

TEST(CrashFilter, ReportsACrashInsideTheAllocator) {
    // The crashing thread aborts holding its heap's lock, which a report made
    // on that same thread would wait for until the limit ends the process.
    const CrashRun run = RunCrashChild(L"double-free");
    if (run.exit == 77) GTEST_SKIP() << "a sanitizer's allocator replaces the system's here";
    EXPECT_EQ(run.exit, 128u + SIGABRT) << run.errors;
    EXPECT_EQ(run.marker, "filtered");
    EXPECT_LT(run.seconds, kPromptly);
}

TEST(CrashFilter, AForkedCopyDiesAtOnceWithoutAReport) {
    // The copy inherits the handler but not the reporter thread.
    const CrashRun run = RunCrashChild(L"segv-in-fork");
    EXPECT_EQ(run.exit, 128u + SIGSEGV) << run.errors;
    EXPECT_EQ(run.marker, "");
    EXPECT_LT(run.seconds, kPromptly);
}

TEST(CrashFilter, AHangingFilterIsCutShortAtTheLimit) {
    const CrashRun run = RunCrashChild(L"hang-in-filter");
    EXPECT_EQ(run.exit, 128u + SIGSEGV) << run.errors;
    EXPECT_EQ(run.marker, "filtered");
    EXPECT_GE(run.seconds, 0.9);
    EXPECT_LT(run.seconds, kPromptly);
}

TEST(CrashFilter, AFaultInsideTheFilterEndsTheProcessAtOnce) {
    // The crash is an abort; the filter's own null store is what ends it.
    const CrashRun run = RunCrashChild(L"fault-in-filter");
    EXPECT_EQ(run.exit, 128u + SIGSEGV) << run.errors;
    EXPECT_EQ(run.marker, "filtered");
    EXPECT_LT(run.seconds, kPromptly);
}

}  // namespace
