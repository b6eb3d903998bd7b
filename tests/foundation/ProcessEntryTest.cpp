#include "TestSupport.h"

#include "platform/ChildProcess.h"
#include "platform/PipeWait.h"
#include "utils/SingleInstance.h"

#include <csignal>

namespace {

using namespace testsupport;

uint32_t RunToEnd(const std::wstring& commandLine) {
    platform::ChildProcess child;
    int error = 0;
    if (!child.Start(commandLine, error)) return 9999;
    char buf[256];
    while (child.ReadStdout(buf, sizeof buf) > 0) {
    }
    return child.Wait();
}

// Installers started here find no display: they get as far as the window,
// say so, tear down in order and end with status 1.
class ProcessEntry : public IsolatedHome {
protected:
    void SetUp() override {
        IsolatedHome::SetUp();
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("ZX_DISPLAY", "sdl", 1);
    }
};

TEST_F(ProcessEntry, WithoutADisplayItSaysSoAndEndsCleanly) {
    platform::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start(L"\"" ZX_INSTALLER_PATH "\" -downloadtype=3 -ischecknet", error));
    std::string errors;
    char buf[256];
    long n;
    while ((n = platform::ReadPipe(child.stderrFd(), buf, sizeof buf)) > 0) errors.append(buf, size_t(n));
    EXPECT_EQ(child.Wait(), 1u);
    EXPECT_NE(errors.find("installer: no display"), std::string::npos) << errors;
}

TEST_F(ProcessEntry, ASecondInstallerEndsAtOnceWithMinusOne) {
    Utils::SingleInstance first(L"Installer_ZXZaduvEzerir");
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 255u);
    EXPECT_TRUE(first.held());  // the first one is untouched
    first.Release();
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 1u);
}

TEST_F(ProcessEntry, TheGuardDiesWithItsProcess) {
    // A holder that is killed must not block the next installer.
    platform::ChildProcess holder;
    int error = 0;
    ASSERT_TRUE(holder.Start(L"/usr/bin/flock -n -o \"" + W(root / "runtime/A2E224EA21B7DB14_Installer_ZXZaduvEzerir.lock") +
                                 L"\" sleep 30",
                             error));
    for (int i = 0; i < 100 && RunToEnd(L"\"" ZX_INSTALLER_PATH "\"") != 255u; ++i) ::usleep(20000);
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 255u);
    ::kill(holder.pid(), SIGKILL);
    holder.Wait();
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 1u);
}

TEST(CrashFilter, RunsTheFilterAndStillDiesByTheSignal) {
    const fs::path dir = MakeTempDir();
    struct Case {
        const wchar_t* how;
        uint32_t exit;
    } cases[] = {{L"segv", 128 + SIGSEGV}, {L"abort", 128 + SIGABRT}, {L"fpe", 128 + SIGFPE},
                 {L"hang-in-filter", 128 + SIGALRM}};
    for (const auto& c : cases) {
        const fs::path marker = dir / "marker";
        fs::remove(marker);
        EXPECT_EQ(RunToEnd(L"\"" ZX_CRASH_CHILD_PATH "\" \"" + W(marker) + L"\" " + c.how), c.exit);
        EXPECT_EQ(ReadFile(marker), "filtered");
    }
    fs::remove_all(dir);
}

}  // namespace
