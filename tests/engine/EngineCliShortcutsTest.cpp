// engine-cli's shortcut switches reach the package: seen through the Linux
// build of the demo package, the one that makes shortcuts.
#include "EngineCliFixture.h"

using namespace enginetest;

namespace {

TEST_F(EngineCliTest, ShortcutSwitchesReachThePackage) {
    const std::string folder = m_dir / "安装/ZX";
    const std::string desktop = m_dir / "home/Desktop/ZXZaduvEzerir.desktop";
    const std::string quickLaunch = m_dir / "home/.local/bin/ZXZaduvEzerir";
    const std::wstring common = L" --url " + Wide(m_server.Url()) + L" --dir \"" + Wide(folder) + L"\"";
    CliRun run = RunCli(common + L" --desktop true --quicklaunch false");
    ASSERT_EQ(run.exitCode, 0u) << Joined(run.lines);
    EXPECT_TRUE(Exists(desktop));
    EXPECT_FALSE(Exists(quickLaunch));

    run = RunCli(common + L" --desktop false --quicklaunch true --uninstaller \"" + Wide(folder) + L"/uninst.ep\"");
    ASSERT_EQ(run.exitCode, 0u) << Joined(run.lines);
    EXPECT_FALSE(Exists(desktop)) << "removed by the uninstaller";
    EXPECT_TRUE(Exists(quickLaunch));
}

}  // namespace
