// The crash filter in a real process that crashes: the filter runs and its
// reports get out, and the process still ends with the crash's own code.
#include "Win32TestSupport.h"

#include "platform/CommandLine.h"

namespace {

using win32test::HelperProgram;
using win32test::ReadAllOutput;
using win32test::ReadFileBytes;
using win32test::TempFolder;

struct Crash {
    platform::ChildProcess child;
    std::string reports;
    uint32_t exitCode = 0;
    DWORD milliseconds = 0;
};

void RunCrashChild(const wchar_t* mode, Crash& crash) {
    TempFolder folder;
    const std::wstring reports = folder / L"reports.txt";
    const DWORD start = ::GetTickCount();
    int error = 0;
    ASSERT_TRUE(crash.child.Start(
        platform::JoinCommandLine({HelperProgram(L"zx_win32_crash_child.exe"), mode, reports}), error))
        << "error " << error;
    (void)ReadAllOutput(crash.child);  // whatever a debugger started for the crash prints
    crash.exitCode = crash.child.Wait();
    crash.milliseconds = ::GetTickCount() - start;
    crash.reports = ReadFileBytes(reports);
}

TEST(CrashFilter, RunsSendsItsReportsAndTheProcessEndsWithTheCrashCode) {
    struct Case {
        const wchar_t* mode;
        uint32_t exitCode;
    } cases[] = {
        {L"access", 0xC0000005u},  // access violation
        {L"divide", 0xC0000094u},  // integer division by zero
        {L"abort", 3u},            // the run-time library's abort
        {L"throw", 3u},            // an exception nobody catches ends in abort
    };
    for (const auto& c : cases) {
        Crash crash;
        RunCrashChild(c.mode, crash);
        EXPECT_EQ(crash.reports, "report 1\nreport 2\n") << platform::WideToUtf8(c.mode);
        EXPECT_EQ(crash.exitCode, c.exitCode)
            << platform::WideToUtf8(c.mode) << std::hex << " got 0x" << crash.exitCode;
    }
}

TEST(CrashFilter, AStackOverflowIsReportedAndEndsWithItsCode) {
    Crash crash;
    RunCrashChild(L"stack", crash);  // the filter needs a stack of its own
    EXPECT_EQ(crash.reports, "report 1\nreport 2\n");
    if (crash.exitCode == 0xC00000FDu) return;
    // Some systems do not end even a program without any filter with the
    // overflow's code (64-bit Wine 8 ends it with 0): the code can only be
    // checked where the system itself gives it.
    platform::ChildProcess bare;
    int error = 0;
    ASSERT_TRUE(
        bare.Start(platform::JoinCommandLine({HelperProgram(L"zx_win32_crash_child.exe"), L"bare-stack"}), error))
        << "error " << error;
    (void)ReadAllOutput(bare);
    const uint32_t bareCode = bare.Wait();
    if (bareCode != 0xC00000FDu)
        GTEST_SKIP() << std::hex << "this system ends a stack overflow without any filter with 0x" << bareCode
                     << ", not 0xc00000fd, so the filter's exit code (0x" << crash.exitCode
                     << ") cannot be checked here; its reports were";
    EXPECT_EQ(crash.exitCode, 0xC00000FDu) << std::hex << " got 0x" << crash.exitCode;
}

TEST(CrashFilter, AFilterThatHangsIsCutShortAtItsTimeLimit) {
    Crash crash;
    RunCrashChild(L"hang", crash);  // the child's limit is 1 s
    EXPECT_EQ(crash.reports, "report 1\nreport 2\n");
    EXPECT_EQ(crash.exitCode, 0xC0000005u);
    EXPECT_LT(crash.milliseconds, 15000u);
}

TEST(CrashFilter, AFaultInsideTheFilterEndsTheProcessAtOnce) {
    Crash crash;
    RunCrashChild(L"fault-in-filter", crash);  // the child's limit is 60 s
    EXPECT_EQ(crash.reports, "report 1\n");
    EXPECT_EQ(crash.exitCode, 0xC0000005u);
    EXPECT_LT(crash.milliseconds, 30000u) << "the second fault must not wait for the first report";
}

}  // namespace
