// engine-cli as scripts use it: one line per event, flushed as it arrives,
// and an exit status that tells how the chain ended; a first installation
// into a folder with Chinese and a space, and an update that runs the
// installed uninstaller first.
#include "EngineCliFixture.h"
#include "platform/IniFile.h"

#include <algorithm>

using namespace enginetest;

namespace {

// Index of the first line that starts with `code` and a tab (the size when none).
size_t IndexOf(const std::vector<std::string>& lines, const std::string& code) {
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(code + "\t", 0) == 0; });
    return static_cast<size_t>(it - lines.begin());
}

TEST_F(EngineCliTest, InstallsIntoAChineseFolderAndUpdatesThroughItsUninstaller) {
    const std::string folder = m_dir / "安装 测试/ZX";
    const std::wstring common = L" --url " + Wide(m_server.Url()) + L" --dir \"" + Wide(folder) + L"\"";
    CliRun run = RunCli(common);
    EXPECT_EQ(run.exitCode, 0u) << Joined(run.lines);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "1001\t1\t");
    EXPECT_EQ(run.lines.back(), "2003\t0\t");
    EXPECT_LT(IndexOf(run.lines, "1003"), IndexOf(run.lines, "2001")) << Joined(run.lines);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "3000\t0\t" + folder), run.lines.end())
        << Joined(run.lines);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "2002\t0.05\t"), run.lines.end());
    for (const char* name : {"ZXZaduvEzerirsion.exe", "uninst.ep", "resources.dat"})
        EXPECT_TRUE(Exists(Join(folder, name))) << name;
    EXPECT_FALSE(Exists(Join(folder, "__Package_ZXZaduvEzerir.exe"))) << "the package is deleted after installing";
    // The package's settings, Chinese values intact, as the installer reads them.
    const std::wstring settings = Wide(Join(folder, "set.ini"));
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"DisplayName", L"", 64, settings), L"Zorvix视频转换器");
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"InstallLocation", L"", 1024, settings), Wide(folder));
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"IsOverride", L"", 64, settings), L"true");

    // The update: the installed uninstaller runs (from its copy) and removes
    // the product before the new package is downloaded and installed.
    run = RunCli(common + L" --type 3 --uninstaller \"" + Wide(Join(folder, "uninst.ep")) + L"\"");
    EXPECT_EQ(run.exitCode, 0u) << Joined(run.lines);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "5002\t0\t");
    EXPECT_LT(IndexOf(run.lines, "5003"), IndexOf(run.lines, "1001")) << Joined(run.lines);
    EXPECT_LT(IndexOf(run.lines, "1003"), IndexOf(run.lines, "2001")) << Joined(run.lines);
    EXPECT_EQ(run.lines.back(), "2003\t0\t");
    EXPECT_EQ(IndexOf(run.lines, "5005"), run.lines.size()) << Joined(run.lines);
    EXPECT_TRUE(Exists(Join(folder, "ZXZaduvEzerirsion.exe")));
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"DisplayName", L"", 64, settings), L"Zorvix视频转换器");
}

TEST_F(EngineCliTest, FailuresExitWithOne) {
    const std::string folder = m_dir / "x";
    CliRun run = RunCli(L"--url " + Wide(m_server.Url("/nothing/here.exe")) + L" --dir " + Wide(folder) + L" --type 3");
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().substr(0, 5), "1004\t") << Joined(run.lines);

    {
        ScopedEnv mode("ZX_DEMO_PACKAGE_MODE", "fail");
        run = RunCli(L"--url " + Wide(m_server.Url()) + L" --dir " + Wide(folder));
    }
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "2004\t0\t安装包安装失败");

    WriteFile(m_dir / "uninst.ep", "not a program");
    run = RunCli(L"--url " + Wide(m_server.Url()) + L" --dir " + Wide(folder) + L" --uninstaller " +
                 Wide(m_dir / "uninst.ep"));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"5002\t0\t", "5004\t2\t"}));
}

TEST_F(EngineCliTest, UsageErrors) {
    for (const wchar_t* args : {L"", L"--url http://127.0.0.1/", L"--url u --dir d --type x",
                                L"--url u --dir d --desktop yes", L"--url u --dir d --bogus 1"}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2u) << Narrow(args);
        EXPECT_TRUE(run.lines.empty());
    }
}

}  // namespace
