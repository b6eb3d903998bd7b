#include "TestSupport.h"

#include "platform/ChildProcess.h"
#include "utils/ChildProcess.h"
#include "utils/Exception.h"
#include "utils/Thread.h"

#include <atomic>
#include <dirent.h>

namespace {

using namespace testsupport;

int OpenDescriptorCount() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

TEST(ChildProcess, ReadsLinesAndReportsStillActiveUntilExit) {
    const int before = OpenDescriptorCount();
    {
        Utils::ChildProcess child;
        child.Launch(L"/bin/sh -c \"echo 'Progress=1'; echo 中文; sleep 0.3; exit 3\"");
        EXPECT_EQ(child.ExitCode(), platform::kStillActive);
        std::string out;
        char buf[1024];
        for (long n; (n = child.ReadStdout(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        EXPECT_EQ(out, "Progress=1\n\xE4\xB8\xAD\xE6\x96\x87\n");
        EXPECT_EQ(child.Wait(), 3u);
        EXPECT_EQ(child.ExitCode(), 3u);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(ChildProcess, ArgumentsFollowTheWindowsSplitter) {
    Utils::ChildProcess child;
    child.Launch(L"/usr/bin/printf \"%s|\" \"a b\" -instdir=\"/x y\" \"q\\\"uote\"");
    std::string out;
    char buf[1024];
    for (long n; (n = child.ReadStdout(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    child.Wait();
    EXPECT_EQ(out, "a b|-instdir=/x y|q\"uote|");
}

TEST(ChildProcess, GivesADownloadedProgramItsExecuteBit) {
    const fs::path dir = MakeTempDir();
    const fs::path script = dir / "package 中.exe";
    WriteFile(script, "#!/bin/sh\necho ran\n");
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    Utils::ChildProcess child;
    child.Launch(L"\"" + W(script) + L"\" /S");
    char buf[64];
    const long n = child.ReadStdout(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "ran\n");
    EXPECT_EQ(child.Wait(), 0u);
    fs::remove_all(dir);
}

TEST(ChildProcess, FailuresThrowTheUtilsException) {
    Utils::ChildProcess missing;
    EXPECT_THROW(missing.Launch(L"/no/such/program arg"), Utils::Exception);
    Utils::ChildProcess tooLong;
    EXPECT_THROW(tooLong.Launch(L"/bin/true " + std::wstring(1020, L'x')), Utils::Exception);
}

TEST(ChildProcess, ACrashIsAnExitCodeNotAHang) {
    Utils::ChildProcess child;
    child.Launch(L"/bin/sh -c \"kill -SEGV $$\"");
    EXPECT_EQ(child.Wait(), 128u + 11u);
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
