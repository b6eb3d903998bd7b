/*
 * Tests for `InstallerConfig`, which is built from the path of the running program and reads
 * `TarvoInstallerConfig.ini` beside it. Without the file, built-in defaults apply. With it, keys
 * of the `[Install]` section are read with their own defaults, which can differ from the built-in
 * ones. `ApplyCommandLine` then overlays `-name=value` switches on the loaded values, and
 * `ApplyRouteRule` replaces every `${ROUTE}` in a URL with a variant chosen from a system name.
 */
#include "TestSupport.h"

#include "app/InstallerConfig.h"

#include <cmath>
#include <cwchar>
#include <functional>

namespace {

using namespace testsupport;
using app::InstallerConfig;

class Config : public IsolatedHome {
protected:
    // A configuration as the program at <root>/bin/setup.exe would build it.
    InstallerConfig Load(const char* ini) {
        // A null text writes no file. The file goes to `root/bin` so that it sits beside the
        // program path passed to the constructor, whose file name becomes `ExeName`.
        if (ini) WriteFile(root / "bin/TarvoInstallerConfig.ini", ini);
        return InstallerConfig(W(root / "bin/setup.exe"));
    }
};

TEST_F(Config, DefaultsWithoutAnIniFile) {
    const InstallerConfig c = Load(nullptr);
    EXPECT_EQ(c.ProductId, L"ZXZaduvEzerir");
    EXPECT_EQ(c.Version, L"1.7.9");
    EXPECT_EQ(c.ExeName, L"setup.exe");
    EXPECT_EQ(c.DownloadUrl, app::DefaultDownloadUrl());
    EXPECT_EQ(c.DownloadUrl.rfind(L"https://", 0), 0u);
    // The last 13 characters must be exactly `"/software/231"`.
    EXPECT_EQ(c.DownloadUrl.substr(c.DownloadUrl.size() - 13), L"/software/231");
    EXPECT_EQ(c.DownloadType, 1);
    EXPECT_FALSE(c.IsCheckNet);
    EXPECT_TRUE(c.IsEnableAppAnalytics);
    EXPECT_DOUBLE_EQ(c.DownloadScale, 0.7);
    EXPECT_EQ(c.DlAppNameSuffix, L".downloader");
    EXPECT_EQ(c.ABGroup, L"IN");
    EXPECT_TRUE(c.CurlReady);
}

// Booleans compare case-sensitively here: `True` reads as false. A non-numeric or overflowing
// `DownloadScale` in the file becomes 0.0.
TEST_F(Config, IniLayer) {
    struct Case {
        const char* ini;
        std::function<void(const InstallerConfig&)> check;
    } cases[] = {
        {"[Install]\n", [](auto& c) { EXPECT_TRUE(c.IsCheckNet); }},  // key default differs from the built-in one
        {"[Install]\nIsCheckNet=True\n", [](auto& c) { EXPECT_FALSE(c.IsCheckNet); }},
        {"[Install]\nIsEnableAppAnalytics=false\n", [](auto& c) { EXPECT_FALSE(c.IsEnableAppAnalytics); }},
        {"[Install]\nDownloadScale=abc\n", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.0); }},
        {"[Install]\nDownloadScale=1e999\n", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.0); }},
        {"[Install]\nDownloadScale=0.5\nDownloadType=3\n",
         [](auto& c) {
             EXPECT_DOUBLE_EQ(c.DownloadScale, 0.5);
             EXPECT_EQ(c.DownloadType, 3);
         }},
        {"[Install]\nDownloadUrl=http://h/${ROUTE}/x?r=${ROUTE}\nm_DlAppVersion=2.0\nInstCmd=-x\n",
         [](auto& c) {
             // `${ROUTE}` is expanded at load time, every occurrence of it, to the variant for
             // this test host.
             EXPECT_EQ(c.DownloadUrl, L"http://h/download_silent/x?r=download_silent");
             EXPECT_EQ(c.DlAppVersion, L"2.0");
             EXPECT_EQ(c.InstCmd, L"-x");
         }},
        {"[Other]\nDownloadType=9\n",
         [](auto& c) {
             // Only `[Install]` is read, so `DownloadType=9` in another section leaves the
             // built-in 1.
             EXPECT_EQ(c.DownloadType, 1);
             EXPECT_TRUE(c.IsCheckNet);  // the file exists, so the key defaults apply
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        c.check(Load(c.ini));
    }
}

TEST(RouteRule, PicksTheVariantForTheSystem) {
    const std::wstring url = L"http://h/${ROUTE}/p?v=${ROUTE}";
    // As these cases show, `"XP"` and `"XP-"` both choose the `_xp` variant, `"Server 2003"` and
    // `"7"` choose the plain one, and a URL without a placeholder is returned unchanged.
    EXPECT_EQ(app::ApplyRouteRule(url, L"7"), L"http://h/download_silent/p?v=download_silent");
    EXPECT_EQ(app::ApplyRouteRule(url, L"XP"), L"http://h/download_silent_xp/p?v=download_silent_xp");
    EXPECT_EQ(app::ApplyRouteRule(url, L"XP-"), L"http://h/download_silent_xp/p?v=download_silent_xp");
    EXPECT_EQ(app::ApplyRouteRule(url, L"Server 2003"), L"http://h/download_silent/p?v=download_silent");
    EXPECT_EQ(app::ApplyRouteRule(L"http://h/plain", L"XP"), L"http://h/plain");
}

// Each case starts from a file with `DownloadScale=0.5` and `DownloadType=2`, so a switch that is
// not applied shows those file values.
TEST_F(Config, CommandLineLayer) {
    struct Case {
        const wchar_t* line;
        std::function<void(const InstallerConfig&)> check;
    } cases[] = {
        {L"setup.exe -downloadtype=abc", [](auto& c) { EXPECT_EQ(c.DownloadType, 0); }},
        {L"setup.exe -downloadtype=3", [](auto& c) { EXPECT_EQ(c.DownloadType, 3); }},
        {L"setup.exe -downloadtype=99999999999", [](auto& c) { EXPECT_EQ(c.DownloadType, 0); }},
        {L"setup.exe -downloadurl=http://h/f?a=1&b=2",
         [](auto& c) { EXPECT_EQ(c.DownloadUrl, L"http://h/f?a=1&b=2"); }},
        {L"setup.exe -downloadurl=http://h/${ROUTE}",
         [](auto& c) { EXPECT_EQ(c.DownloadUrl, L"http://h/download_silent"); }},
        {L"setup.exe -instcmd=first -instcmd=second", [](auto& c) { EXPECT_EQ(c.InstCmd, L"first"); }},
        {L"setup.exe -ischecknet", [](auto& c) { EXPECT_FALSE(c.IsCheckNet); }},
        {L"setup.exe -ischecknet=true", [](auto& c) { EXPECT_TRUE(c.IsCheckNet); }},
        {L"setup.exe -downloadscale=0.4", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.4); }},
        {L"setup.exe -downloadscale=abc", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.5); }},
        {L"setup.exe -downloadscale", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.5); }},
        {L"setup.exe -downloadscale=1e999", [](auto& c) { EXPECT_DOUBLE_EQ(c.DownloadScale, 0.5); }},
        {L"setup.exe -isenableappanalytics=false -dlappversion=3.1 -dlappnamesuffix=.x",
         [](auto& c) {
             EXPECT_FALSE(c.IsEnableAppAnalytics);
             EXPECT_EQ(c.DlAppVersion, L"3.1");
             EXPECT_EQ(c.DlAppNameSuffix, L".x");
         }},
        {L"setup.exe -downloadurl", [](auto& c) { EXPECT_EQ(c.DownloadUrl, L""); }},
        {L"setup.exe unrelated -DownloadType=3", [](auto& c) { EXPECT_EQ(c.DownloadType, 2); }},
    };
    for (const auto& c : cases) {
        // Each wide character is narrowed by truncation, which is only faithful for the ASCII
        // lines used here.
        SCOPED_TRACE(testing::Message() << std::string(c.line, c.line + std::wcslen(c.line)));
        InstallerConfig config = Load("[Install]\nDownloadScale=0.5\nDownloadType=2\n");
        config.ApplyCommandLine(c.line);
        c.check(config);
    }
}

}  // namespace
