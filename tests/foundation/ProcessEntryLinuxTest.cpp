// The installer guard and the crash filter as Linux has them: a lock on a
// file of the runtime folder, and deaths by signals.
#include "TestSupport.h"

#include "platform/ChildProcess.h"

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
    ASSERT_TRUE(holder.Start(L"/usr/bin/flock -n -o \"" + W(root / "runtime/A2E224EA21B7DB14_Installer_ZXZaduvEzerir.lock") +
                                 L"\" cat",
                             error));
    for (int i = 0; i < 100 && RunToEnd(L"\"" ZX_INSTALLER_PATH "\"") != 255u; ++i) ::usleep(20000);
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 255u);
    KillProcess(holder.pid());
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
