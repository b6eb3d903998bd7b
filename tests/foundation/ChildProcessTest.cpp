#include "TestSupport.h"

#include "platform/ChildProcess.h"
#include "utils/ChildProcess.h"
#include "utils/Exception.h"
#include "utils/Thread.h"

#include <atomic>

namespace {

using namespace testsupport;

// Standard output, read as the installer reads its children's (whatever
// arrives on standard error meanwhile is discarded) until the child has ended
// and nothing more is waiting: a process it started (under Wine, the crash
// reporter, which writes to the child's output) may keep the pipe open.
std::string ReadAll(Utils::ChildProcess& child) {
    std::string out;
    char buf[1024];
    for (;;) {
        if (child.WaitStdout(100)) {
            const long n = child.ReadStdout(buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        } else if (child.ExitCode() != platform::kStillActive && !child.WaitStdout(0)) {
            break;
        }
    }
    return out;
}

TEST(ChildProcess, ReadsLinesAndReportsStillActiveUntilExit) {
    const int before = OpenHandleCount();
    {
        Utils::ChildProcess child;
        child.Launch(L"\"" ZX_TEST_CHILD_PATH "\" lines 3");
        EXPECT_EQ(child.ExitCode(), platform::kStillActive);
        EXPECT_EQ(ReadAll(child), "Progress=1\n\xE4\xB8\xAD\xE6\x96\x87\n");
        EXPECT_EQ(child.Wait(), 3u);
        EXPECT_EQ(child.ExitCode(), 3u);
    }
    EXPECT_EQ(OpenHandleCount(), before);  // pipes and process handles all closed
}

TEST(ChildProcess, ArgumentsFollowTheWindowsSplitter) {
    Utils::ChildProcess child;
    child.Launch(L"\"" ZX_TEST_CHILD_PATH "\" args \"a b\" -instdir=\"/x y\" \"q\\\"uote\" \"中 文\"");
    const std::string out = ReadAll(child);
    EXPECT_EQ(child.Wait(), 0u);
    EXPECT_EQ(out, "a b|-instdir=/x y|q\"uote|\xE4\xB8\xAD \xE6\x96\x87|");
}

TEST(ChildProcess, FailuresThrowTheUtilsException) {
    Utils::ChildProcess missing;
    EXPECT_THROW(missing.Launch(L"/no/such/program arg"), Utils::Exception);
    Utils::ChildProcess tooLong;
    EXPECT_THROW(tooLong.Launch(L"\"" ZX_TEST_CHILD_PATH "\" args " + std::wstring(1020, L'x')), Utils::Exception);
}

TEST(ChildProcess, ACrashIsAnExitCodeNotAHang) {
    Utils::ChildProcess child;
    child.Launch(L"\"" ZX_TEST_CHILD_PATH "\" crash");
    ReadAll(child);
    EXPECT_EQ(child.Wait(), Target().accessViolationExit);
}

TEST(Thread, RunsOnlyAfterStartAndJoinsOnDestruction) {
    std::atomic<int> runs{0};
    {
        Utils::Thread t(&runs, L"worker", [](void* p) -> uint32_t {
            static_cast<std::atomic<int>*>(p)->fetch_add(1);
            return 5;
        });
        EXPECT_NE(t.id(), static_cast<uint32_t>(-1));
        EXPECT_EQ(runs.load(), 0);
        ASSERT_TRUE(t.Start());
        EXPECT_FALSE(t.Start());
        t.Join();
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(t.id(), static_cast<uint32_t>(-1));
    }
    {
        // Destroying a thread that was never started must not hang or run it.
        Utils::Thread idle(nullptr, L"", [&runs](void*) -> uint32_t {
            runs.fetch_add(10);
            return 0;
        });
    }
    EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, AnExceptionInTheBodyStaysInTheThread) {
    Utils::Thread t(nullptr, L"thrower", [](void*) -> uint32_t { throw std::runtime_error("boom"); });
    ASSERT_TRUE(t.Start());
    t.Join();
}

}  // namespace
