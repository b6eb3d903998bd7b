// The crash filter as Windows has it: the unhandled-exception filter, after
// which the process still ends with the exception's code (also when the
// filter hangs past its time limit); an abort ends with the run-time
// library's 3.
#include "TestSupport.h"

namespace {

using namespace testsupport;

TEST(CrashFilter, RunsTheFilterAndStillEndsWithTheExceptionCode) {
    const fs::path dir = MakeTempDir();
    struct Case {
        const wchar_t* how;
        uint32_t exit;
    } cases[] = {{L"segv", 0xC0000005u /* access violation */},
                 {L"divide", 0xC0000094u /* integer division by zero */},
                 {L"abort", 3u}};
    for (const auto& c : cases) {
        const fs::path marker = dir / "marker";
        fs::remove(marker);
        EXPECT_EQ(RunToEnd(L"\"" ZX_CRASH_CHILD_PATH "\" \"" + W(marker) + L"\" " + c.how), c.exit) << c.how;
        EXPECT_EQ(ReadFile(marker), "filtered") << c.how;
    }
    fs::remove_all(dir);
}

TEST(CrashFilter, AHungFilterIsCutShortAndTheCrashGoesOn) {
    if (testenv::RunningUnderWine())
        GTEST_SKIP() << "Wine limitation: while Wine ends a crashed process whose filter thread still runs, that "
                        "thread faults again and the process never ends (Windows ends it with the exception code)";
    const fs::path dir = MakeTempDir();
    EXPECT_EQ(RunToEnd(L"\"" ZX_CRASH_CHILD_PATH "\" \"" + W(dir / "marker") + L"\" hang-in-filter"), 0xC0000005u);
    EXPECT_EQ(ReadFile(dir / "marker"), "filtered");
    fs::remove_all(dir);
}

}  // namespace
