#include "TestSupport.h"

#include "platform/ChildProcess.h"
#include "utils/SingleInstance.h"

namespace {

using namespace testsupport;

// Installers started here find no display: they get as far as the window,
// say so, tear down in order and end with status 1.
class ProcessEntry : public IsolatedHome {
protected:
    void SetUp() override {
        IsolatedHome::SetUp();
        UnsetEnv("DISPLAY");
        UnsetEnv("WAYLAND_DISPLAY");
        SetEnv("ZX_DISPLAY", "sdl");
    }
};

TEST_F(ProcessEntry, WithoutADisplayItSaysSoAndEndsCleanly) {
    std::string errors;
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\" -downloadtype=3 -ischecknet", &errors), 1u);
    EXPECT_NE(errors.find("installer: no display"), std::string::npos) << errors;
}

TEST_F(ProcessEntry, ASecondInstallerEndsAtOnceWithMinusOne) {
    Utils::SingleInstance first(L"Installer_ZXZaduvEzerir");
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), Target().minusOneExit);
    EXPECT_TRUE(first.held());  // the first one is untouched
    first.Release();
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 1u);
}

TEST_F(ProcessEntry, TheGuardDiesWithItsProcess) {
    // A holder that is killed must not block the next installer.
    platform::ChildProcess holder;
    int error = 0;
    ASSERT_TRUE(holder.Start(L"\"" ZX_TEST_CHILD_PATH "\" hold Installer_ZXZaduvEzerir", error)) << error;
    char buf[16];
    const long n = holder.ReadStdout(buf, sizeof buf);
    ASSERT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "held\n");
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), Target().minusOneExit);
    KillProcess(holder.pid());
    holder.Wait();
    EXPECT_EQ(RunToEnd(L"\"" ZX_INSTALLER_PATH "\""), 1u);
}

}  // namespace
