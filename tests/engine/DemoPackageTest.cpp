// The runners against the real demo package and uninstaller: a complete
// install and uninstall on disk, and every misbehaviour the programs can be
// asked for through their environment variables. The shortcuts, which only
// the Linux build of the package makes, are DemoShortcutsTest's.
#include "DemoPackageFixture.h"
#include "platform/IniFile.h"
#include "utils/ChildProcess.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Uses a folder with Chinese characters and a space, installed with both shortcut switches on,
// then run and uninstalled.
TEST_F(DemoPackageTest, InstallsRunsAndUninstallsCompletely) {
    const std::string folder = m_dir / "程序 文件/ZXZaduvEzerir";
    const auto events = Install(folder, true, true);
    // At least three events are needed because the first two and the last are checked by position.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (Event{2001, 0.0, L""}));
    EXPECT_EQ(events[1], (Event{2002, 0.0, L""}));
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    const std::string exe = Join(folder, "ZXZaduvEzerirsion.exe");
    const std::string uninstaller = Join(folder, "uninst.ep");
    // Each of these must appear somewhere among the events; their order is not checked.
    for (const Event& expected :
         {Event{3000, 0.0, Wide(folder)}, Event{3001, 0.0, Wide(exe)}, Event{3002, 0.0, Wide(uninstaller)},
          Event{3003, 0.0, Wide(uninstaller)}, Event{3005, 2.0, L""}})
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected << "\n"
                                                                                   << Describe(events);
    // Starting below zero lets a first 2002 of 0.0 pass. The values may repeat but never drop, and
    // if no 2002 arrives, last stays -1 and the check after the loop fails.
    double last = -1;
    for (const Event& e : events)
        if (e.code == 2002) {
            EXPECT_GE(e.value, last);
            last = e.value;
        }
    EXPECT_EQ(last, 1.0);

    // What the package really put on disk, its settings read as the
    // installer reads them.
    EXPECT_TRUE(Exists(exe));
    // Checks the exact size of the file the package writes.
    EXPECT_EQ(fs::file_size(Path(Join(folder, "resources.dat"))), 1310720u);
    const std::wstring settings = Wide(Join(folder, "set.ini"));
    // The empty default makes a missing key read as an empty string, which fails the comparison.
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"IsOverride", L"", 64, settings), L"true");
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"DisplayName", L"", 64, settings), L"Zorvix视频转换器");
    EXPECT_EQ(platform::GetPrivateProfileString(L"Uninstall", L"InstallLocation", L"", 1024, settings), Wide(folder));

    // The product starts and knows where it lives.
    {
        Utils::ChildProcess product;
        product.Launch(L"\"" + Wide(exe) + L"\"");
        std::string out;
        char buf[256];
        // Reads the product's output until ReadStdout returns zero or less, then collects its exit
        // code.
        for (long n; (n = product.ReadStdout(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        EXPECT_EQ(product.Wait(), 0u);
        EXPECT_NE(out.find("installed in " + folder), std::string::npos) << out;
    }

    const auto removed = Uninstall(uninstaller, folder);
    ASSERT_FALSE(removed.empty());
    // The uninstall's events must open with 5002 and close with 5003, and the folder itself must
    // be gone afterwards.
    EXPECT_EQ(removed.front(), (Event{5002, 0.0, L""}));
    EXPECT_EQ(removed.back(), (Event{5003, 0.0, L""})) << Describe(removed);
    EXPECT_FALSE(Exists(folder));
}

// Describes one misbehaviour of the package: the mode string, the event the run must end with, and
// whether uninst.ep exists afterwards.
struct ModeCase {
    const char* mode;
    Event last;
    bool installed;
};

class DemoPackageModes : public DemoPackageTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(DemoPackageModes, OutcomeAsTheRunnerSeesIt) {
    const ModeCase& c = GetParam();
    ScopedEnv env("ZX_DEMO_PACKAGE_MODE", c.mode);
    const std::string folder = m_dir / "target";
    const auto events = Install(folder, false, false);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), c.last) << Describe(events);
    // Whatever the mode, exactly one of 2003 and 2004 is reported.
    EXPECT_EQ(Count(events, 2003) + Count(events, 2004), 1u) << Describe(events);
    EXPECT_EQ(Exists(Join(folder, "uninst.ep")), c.installed);
}

// Each test is named after its mode, so the mode strings must be distinct, valid test names.
INSTANTIATE_TEST_SUITE_P(
    Modes, DemoPackageModes,
    testing::Values(ModeCase{"fail", {2004, 0.0, L"安装包安装失败"}, false},
                    ModeCase{"error", {2004, 1000.0, L"磁盘空间不足"}, false},
                    // The exit code is not examined: a crash before any outcome counts as success.
                    ModeCase{"crash", {2003, 1.0, L""}, false}, ModeCase{"garbage", {2003, 0.0, L""}, true},
                    ModeCase{"flood", {2003, 0.0, L""}, true}, ModeCase{"longline", {2003, 0.0, L""}, true},
                    ModeCase{"linger", {2003, 0.0, L""}, true}, ModeCase{"cp936", {2003, 0.0, L""}, true},
                    ModeCase{"silent", {2003, 1.0, L""}, true}),
    [](const auto& info) { return std::string(info.param.mode); });

// The 3009 text must equal this exact wide string, so the runner must have decoded the package's
// bytes into it.
TEST_F(DemoPackageTest, GbkMessageDecodedAfterTheSwitch) {
    ScopedEnv env("ZX_DEMO_PACKAGE_MODE", "cp936");
    const auto events = Install(m_dir / "gbk", false, false);
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3009, 0.0, L"正在安装Zorvix视频转换器"}), events.end())
        << Describe(events);
}

TEST_F(DemoPackageTest, LongLineIsCut) {
    ScopedEnv env("ZX_DEMO_PACKAGE_MODE", "longline");
    const auto events = Install(m_dir / "long", false, false);
    // Under longline the message must arrive as a 3009 event of exactly this many characters.
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3009, 0.0, std::wstring(771, L'L')}), events.end());
}

// The removed field tells whether the product's program must be gone after the run.
struct UninstallModeCase {
    const char* mode;
    Event last;
    bool removed;
};

class DemoUninstallModes : public DemoPackageTest, public testing::WithParamInterface<UninstallModeCase> {};

TEST_P(DemoUninstallModes, OutcomeAsTheRunnerSeesIt) {
    const UninstallModeCase& c = GetParam();
    const std::string folder = m_dir / "installed";
    // The install runs before ScopedEnv sets the uninstall mode, so only the uninstaller
    // misbehaves.
    ASSERT_EQ(Install(folder, false, false).back(), (Event{2003, 0.0, L""}));
    ScopedEnv env("ZX_DEMO_UNINSTALL_MODE", c.mode);
    const auto events = Uninstall(Join(folder, "uninst.ep"), folder);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), c.last) << Describe(events);
    EXPECT_EQ(Exists(Join(folder, "ZXZaduvEzerirsion.exe")), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoUninstallModes,
                         testing::Values(UninstallModeCase{"fail", {5005, 0.0, L"安装包卸载失败"}, false},
                                         UninstallModeCase{"error", {5005, 0.0, L"卸载被拒绝"}, false},
                                         UninstallModeCase{"crash", {5003, 1.0, L""}, true},
                                         UninstallModeCase{"garbage", {5003, 0.0, L""}, true},
                                         UninstallModeCase{"linger", {5003, 0.0, L""}, true}),
                         [](const auto& info) { return std::string(info.param.mode); });

// The built uninstaller, run against an empty folder it never installed into, must end with 5005
// and report no 5003.
TEST_F(DemoPackageTest, UninstallerOfAFolderWithoutRecords) {
    fs::create_directories(Path(m_dir / "empty"));
    const auto events = Uninstall(ZX_DEMO_UNINSTALLER, m_dir / "empty");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 5005) << Describe(events);
    EXPECT_EQ(Count(events, 5003), 0u);
}

}  // namespace
