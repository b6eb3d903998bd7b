// engine-cli as scripts use it: one line per event, flushed as it arrives,
// and an exit status that tells how the chain ended.
#include "TestServers.h"
#include "TestSupport.h"
#include "utils/ChildProcess.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>

using namespace enginetest;

namespace {

struct CliRun {
    uint32_t exitCode = 0;
    std::vector<std::string> lines;
};

CliRun RunCli(const std::wstring& arguments) {
    Utils::ChildProcess cli;
    cli.Launch(L"\"" + Wide(ZX_ENGINE_CLI) + L"\" " + arguments);
    std::string out;
    char buf[4096];
    for (long n; (n = cli.ReadStdout(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    CliRun run;
    run.exitCode = cli.Wait();
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

class EngineCliTest : public testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ZX_DEMO_PACKAGE_MODE");
        ::unsetenv("ZX_DEMO_UNINSTALL_MODE");
        ASSERT_TRUE(m_server.ok());
    }
    TempDir m_dir{"cli"};
    PrivateHome m_home{m_dir.path()};
    dltest::NginxServer m_server{m_dir / "nginx", ZX_DEMO_PACKAGE};
};

TEST_F(EngineCliTest, InstallsAndUpdatesEndToEnd) {
    const std::string folder = m_dir / "安装/ZX";
    const std::wstring common = L" --url " + Wide(m_server.Url()) + L" --dir \"" + Wide(folder) + L"\"";
    CliRun run = RunCli(common + L" --desktop true --quicklaunch false");
    EXPECT_EQ(run.exitCode, 0u) << Joined(run.lines);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "1001\t1\t");
    EXPECT_EQ(run.lines.back(), "2003\t0\t");
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "3000\t0\t" + folder), run.lines.end()) << Joined(run.lines);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "2002\t0.05\t"), run.lines.end());
    EXPECT_TRUE(Exists(folder + "/ZXZaduvEzerirsion.exe"));
    EXPECT_TRUE(Exists(m_dir / "home/Desktop/ZXZaduvEzerir.desktop"));
    EXPECT_FALSE(Exists(m_dir / "home/.local/bin/ZXZaduvEzerir"));

    run = RunCli(common + L" --type 3 --uninstaller \"" + Wide(folder) + L"/uninst.ep\"");
    EXPECT_EQ(run.exitCode, 0u) << Joined(run.lines);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "5002\t0\t");
    EXPECT_EQ(run.lines.back(), "2003\t0\t");
    EXPECT_FALSE(Exists(m_dir / "home/Desktop/ZXZaduvEzerir.desktop")) << "removed by the uninstaller";
}

TEST_F(EngineCliTest, FailuresExitWithOne) {
    const std::string folder = m_dir / "x";
    CliRun run = RunCli(L"--url " + Wide(m_server.Url("/nothing/here.exe")) + L" --dir " + Wide(folder) + L" --type 3");
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().substr(0, 5), "1004\t") << Joined(run.lines);

    ::setenv("ZX_DEMO_PACKAGE_MODE", "fail", 1);
    run = RunCli(L"--url " + Wide(m_server.Url()) + L" --dir " + Wide(folder));
    ::unsetenv("ZX_DEMO_PACKAGE_MODE");
    EXPECT_EQ(run.exitCode, 1u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "2004\t0\t安装包安装失败");

    WriteFile(m_dir / "uninst.ep", "not a program");
    run = RunCli(L"--url " + Wide(m_server.Url()) + L" --dir " + Wide(folder) + L" --uninstaller " + Wide(m_dir / "uninst.ep"));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"5002\t0\t", "5004\t2\t"}));
}

TEST_F(EngineCliTest, UsageErrors) {
    for (const wchar_t* args : {L"", L"--url http://127.0.0.1/", L"--url u --dir d --type x", L"--url u --dir d --desktop yes",
                                L"--url u --dir d --bogus 1"}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2u) << Narrow(args);
        EXPECT_TRUE(run.lines.empty());
    }
}

}  // namespace
