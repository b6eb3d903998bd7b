/*
 * Tests for the installation record and the helpers around it. `ReadInstallationRecord` and
 * `WriteInstallationRecord` move the install folder and the uninstaller path between an
 * `InstallationState` and the registry values `InstallPath` and `UnInstallEp`. The folder helpers
 * then choose a default or custom install folder from that state. `WriteProductSettings` writes
 * the product's set.ini and analytics file, `ShouldSkipUninstall` reads set.ini back, and
 * `FindRunningProcess` looks a process up by name. Each test runs under `IsolatedHome`, so the
 * environment, the user folders and the product record start fresh and are put back afterwards.
 */
#include "TestSupport.h"

#include "app/InstallationRecords.h"
#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "utils/Registry.h"

#include <regex>

namespace {

using namespace testsupport;
using app::InstallationState;

class Records : public IsolatedHome {
protected:
    static std::string Ini(const fs::path& file, const wchar_t* section, const wchar_t* key) {
        const std::wstring v = platform::GetPrivateProfileString(section, key, L"<none>", 1024, W(file));
        return platform::WideToUtf8(v);
    }
};

TEST_F(Records, NothingRecordedMeansNotInstalled) {
    InstallationState s;
    // A stale folder is preset so the test shows that reading with no record leaves the state not
    // installed and without a previous uninstaller, whatever it held before.
    s.existingDir = L"stale";
    app::ReadInstallationRecord(s);
    EXPECT_FALSE(s.installed());
    EXPECT_EQ(s.previousUninstaller, L"");
}

TEST_F(Records, MissingUninstallerValueFallsBackToTheFolder) {
    const fs::path dir = root / "prod";
    // Only `InstallPath` is written, so the reader must derive the uninstaller as `uninst.ep`
    // inside that folder.
    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", W(dir)));
    InstallationState s;
    app::ReadInstallationRecord(s);
    EXPECT_TRUE(s.installed());
    EXPECT_EQ(s.previousUninstaller, W(dir / "uninst.ep"));
    // The uninstaller file is missing: the default folder is computed anew.
    EXPECT_NE(app::GetDefaultInstallDir(s), W(dir));
    WriteFile(dir / "uninst.ep", "x");
    EXPECT_EQ(app::GetDefaultInstallDir(s), W(dir));
}

TEST_F(Records, WriteRecordsTheUninstallerOnlyWhenItExists) {
    const fs::path dir = root / "prod";
    // With an empty uninstaller argument, `InstallPath` is still written but `UnInstallEp` stays
    // absent; the second call passes a path that now exists and so gets recorded.
    app::WriteInstallationRecord(W(dir), L"");
    uint32_t type = 0;
    std::wstring text;
    ASSERT_TRUE(Utils::ReadRegString(L"InstallPath", type, text));
    EXPECT_EQ(text, W(dir));
    EXPECT_FALSE(Utils::ReadRegString(L"UnInstallEp", type, text));
    WriteFile(dir / "custom-uninst", "x");
    app::WriteInstallationRecord(W(dir), W(dir / "custom-uninst"));
    ASSERT_TRUE(Utils::ReadRegString(L"UnInstallEp", type, text));
    EXPECT_EQ(text, W(dir / "custom-uninst"));
}

TEST_F(Records, ProductSettingsAndTheAnalyticsFile) {
    const fs::path dir = root / "prod";
    fs::create_directories(dir);
    // `APPDATA` is pointed into the temporary tree so that the analytics file lands under root and
    // is removed at teardown.
    SetEnv("APPDATA", U8(root / "appdata"));
    app::WriteProductSettings(W(dir));
    const fs::path set = dir / "set.ini";
    EXPECT_EQ(Ini(set, L"Install", L"AppName"), "ZXZaduvEzerir");
    EXPECT_FALSE(Ini(set, L"Install", L"APPStore").empty());
    const std::string firstId = Ini(set, L"Install", L"DeviceID");
    // The device id is 32 hex digits, and the second `WriteProductSettings` call below must
    // produce a different one, so it is not reused between writes.
    EXPECT_TRUE(std::regex_match(firstId, std::regex("[0-9A-Fa-f]{32}")));
    const fs::path analytics = root / "appdata" / "TarvoData" / "ZXZaduvEzerir" / "TVAnalytics.ini";
    EXPECT_EQ(Ini(set, L"Install", L"TVAnalyticsIni"), U8(analytics));
    EXPECT_TRUE(
        std::regex_match(Ini(analytics, L"Init", L"UpdateTime"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    app::WriteProductSettings(W(dir));
    EXPECT_NE(Ini(set, L"Install", L"DeviceID"), firstId);
}

TEST_F(Records, DefaultAndCustomFolders) {
    InstallationState s;
    SetEnv("APPDATA", U8(root / "appdata"));
    const std::wstring def = app::GetDefaultInstallDir(s);
    // The default depends on both admin flags in the state. When both are set, it is
    // `APPDATA/zorvix/<product>`, and with `APPDATA` unset it falls back to the system programs
    // folder. Otherwise only the last path component is checked.
    if (s.consoleUserIsAdmin && s.tokenIsAdmin) {
        EXPECT_EQ(def, W(root / "appdata" / "zorvix" / "ZXZaduvEzerir"));
        UnsetEnv("APPDATA");
        EXPECT_EQ(app::GetDefaultInstallDir(s), platform::PathCombine(SystemProgramsFolder(), L"ZXZaduvEzerir"));
    } else {
        EXPECT_EQ(fs::path(def).filename(), "ZXZaduvEzerir");
    }
    // Recomputed because `APPDATA` may have been unset above. A trailing separator still counts as
    // the default folder and is stripped, while any other folder gets the product name appended
    // without a doubled separator.
    const std::wstring now = app::GetDefaultInstallDir(s);
    const std::wstring sep(1, platform::kPathSeparator);
    EXPECT_TRUE(app::IsDefaultInstallDir(s, now + sep));
    EXPECT_EQ(app::GetCustomInstallDir(s, now + sep), now);
    const std::wstring apps = Target().someAbsoluteFolder;
    EXPECT_EQ(app::GetCustomInstallDir(s, apps), apps + sep + L"ZXZaduvEzerir");
    EXPECT_EQ(app::GetCustomInstallDir(s, apps + sep), apps + sep + L"ZXZaduvEzerir");
}

TEST_F(Records, SkipUninstallOnlyForAnOverridableUpdateInPlace) {
    const fs::path dir = root / "prod";
    InstallationState s;
    s.existingDir = W(dir);
    struct Case {
        const char* setIni;  // nullptr: no file
        std::wstring chosen;
        bool skip;
    } cases[] = {
        {"[Uninstall]\nIsOverride=false\n", W(dir), true},
        {"[Uninstall]\nIsOverride=false\n", W(dir) + platform::kPathSeparator, true},
        {"[Uninstall]\nIsOverride=False\n", W(dir), false},
        {"[Uninstall]\nIsOverride=true\n", W(dir), false},
        {nullptr, W(dir), false},
        {"[Uninstall]\nIsOverride=false\n", W(root / "elsewhere"), false},
    };
    // Each case recreates the folder so that a set.ini from an earlier case cannot leak in. Only
    // the exact lowercase value `false`, with the chosen folder equal to `existingDir` (trailing
    // separator ignored), skips the uninstall.
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.setIni) WriteFile(dir / "set.ini", c.setIni);
        EXPECT_EQ(app::ShouldSkipUninstall(s, c.chosen), c.skip) << (c.setIni ? c.setIni : "no file");
    }
}

TEST_F(Records, FindsARunningProgramByItsExactName) {
    const fs::path exe = root / "ZXZaduvEzerirsion.exe";
    // The test child is copied under the searched name so that the running process carries exactly
    // that name.
    fs::copy_file(fs::path(ZX_TEST_CHILD_PATH), exe);
    EXPECT_EQ(app::FindRunningProcess(L"ZXZaduvEzerirsion.exe"), 0);
    platform::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start(L"\"" + W(exe) + L"\" wait", error)) << error;
    EXPECT_EQ(app::FindRunningProcess(L"ZXZaduvEzerirsion.exe"), child.pid());
    // The match is on the full name including `.exe` and is case-sensitive; 0 means no process
    // found.
    EXPECT_EQ(app::FindRunningProcess(L"zxzaduvezerirsion.exe"), 0);  // case-sensitive
    EXPECT_EQ(app::FindRunningProcess(L"ZXZaduvEzerirsion"), 0);
    child.CloseStdin();  // the child ends with its input
    EXPECT_EQ(child.Wait(), 0u);
    EXPECT_EQ(app::FindRunningProcess(L"ZXZaduvEzerirsion.exe"), 0);
}

}  // namespace
