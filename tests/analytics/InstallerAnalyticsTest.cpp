// The installer's analytics end to end: real processes (the installer itself
// and a driver of the tracking functions) copied into a private folder with
// their own INI file, reporting to the loopback endpoint.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CollectorServer.h"
#include "TestSupport.h"
#include "platform/CommandLine.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CollectorServer;

fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Runs `program` with `args` to its end; its exit status (9999 when it could
// not be started). Both output streams are read, so that nothing writing to
// them is held up by a full pipe; until the child has ended and nothing more
// is waiting, not until the pipes close: a process it started (under Wine,
// the crash reporter, and the services that reporter starts) may keep them
// open.
uint32_t RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::wstring> argv{platform::Utf8ToWide(program)};
    for (const std::string& a : args) argv.push_back(platform::Utf8ToWide(a));
    return testenv::RunToEnd(platform::JoinCommandLine(argv));
}

// A folder only its owner may use, below `parent`.
std::string PrivateFolder(const testsupport::TempFolder& parent, const std::string& name) {
    const fs::path folder = Utf8Path(parent.File(name));
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return parent.File(name);
}

class InstallerAnalytics : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ok()); }

    // Copies `program` into the private folder, beside an INI file when
    // `ini` is not empty, and returns the copy's path.
    std::string Place(const std::string& program, const std::string& ini) {
        const fs::path copy = Utf8Path(home.path()) / "bin" / fs::path(program).filename();
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        const fs::path iniFile = copy.parent_path() / "TarvoInstallerConfig.ini";
        fs::remove(iniFile);
        if (!ini.empty()) std::ofstream(iniFile) << ini;
        const std::u8string text = copy.u8string();
        return std::string(text.begin(), text.end());
    }

    // The name the tracker reports as the app store: the program's file name.
    static std::string StoreOf(const std::string& program) {
        const std::u8string text = Utf8Path(program).filename().u8string();
        return std::string(text.begin(), text.end());
    }

    std::string AnalyticsDir() const { return data.AnalyticsDir("ZXZaduvEzerir.downloader"); }
    std::string StagingFile() const { return AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSStaging.txt"; }
    // The endpoint the tracker recorded (the file's encoding is the target's).
    std::string IdentityUrl() const {
        const std::wstring file = platform::Utf8ToWide(AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini");
        return platform::WideToUtf8(platform::GetPrivateProfileString(L"Base", L"URL", L"<missing>", 1024, file));
    }
    bool TrackerWasCreated() const {
        return fs::exists(Utf8Path(AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini"));
    }

    CollectorServer server;
    testsupport::TempFolder home;
    testsupport::DataFolder data{{"ZXZaduvEzerir.downloader"}};
    // On Linux the installer's guard lives in the runtime folder.
    testsupport::ScopedEnv runtime{"XDG_RUNTIME_DIR", PrivateFolder(home, "runtime")};
    testsupport::ScopedEnv endpoint{"TARVO_ANALYTICS_URL", server.CollectUrl()};
    // No display: the installer runs up to its window, then ends with 1.
    testsupport::ScopedEnv display{"DISPLAY", std::nullopt};
    testsupport::ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
    testsupport::ScopedEnv backend{"ZX_DISPLAY", "sdl"};
};

const std::vector<std::string> kEveryInstallerEvent = {"click:立即安装",
                                                       "click:自定义安装",
                                                       "click:自定义安装_立即安装",
                                                       "view",
                                                       "task:下载器启动:0",
                                                       "task:开始下载大包:0",
                                                       "task:大包下载完毕:12.5",
                                                       "task:安装成功:0",
                                                       "task:下载失败原因:0:HTTP 404",
                                                       "task:安装失败原因:0:exit code 5",
                                                       "click:立即体验"};

}  // namespace

TEST_F(InstallerAnalytics, EveryInstallerEventArrivesWithItsProperties) {
    const std::string child = Place(ZX_TRACKING_CHILD, "");
    EXPECT_EQ(RunProgram(child, kEveryInstallerEvent), 0u);
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), kEveryInstallerEvent.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& step = kEveryInstallerEvent[i];
        const testjson::Value* p = records[i].Get("properties");
        ASSERT_NE(p, nullptr) << step;
        EXPECT_EQ(p->Str("tvc_ab"), "IN") << step;
        EXPECT_TRUE(p->Get("$is_first_time") && p->Get("$is_first_time")->boolean) << step;
        EXPECT_EQ(p->Str("tv_app_store"), StoreOf(child)) << step;
        EXPECT_EQ(p->Str("tv_app_id"), "ZXZaduvEzerir.downloader") << step;
        EXPECT_EQ(p->Str("tv_dlapp_id"), "ZXZaduvEzerir") << step;
        EXPECT_EQ(p->Get("tv_aname"), nullptr) << step;
        if (step.rfind("click:", 0) == 0) {
            EXPECT_EQ(records[i].Str("event"), "TvEventClick");
            EXPECT_EQ(p->Str("tv_name"), step.substr(6));
            EXPECT_EQ(p->Str("tv_click_type"), "Button");
        } else if (step == "view") {
            EXPECT_EQ(records[i].Str("event"), "TvEventView");
            EXPECT_EQ(p->Str("tv_name"), "安装中");
        } else {
            EXPECT_EQ(records[i].Str("event"), "TvEventTask") << step;
            EXPECT_EQ(p->Str("tv_task_result"), "Success") << step;
            ASSERT_NE(p->Get("tv_task_elapsed"), nullptr) << step;
        }
    }
    EXPECT_EQ(records[6].Get("properties")->Str("tv_task_name"), "大包下载完毕");
    EXPECT_EQ(records[6].Get("properties")->Get("tv_task_elapsed")->number, 12.5);
    EXPECT_EQ(records[8].Get("properties")->Str("tv_reason"), "HTTP 404");
    EXPECT_EQ(records[9].Get("properties")->Str("tv_reason"), "exit code 5");
    EXPECT_EQ(records[4].Get("properties")->Get("tv_reason"), nullptr);
    EXPECT_EQ(server.Requests().size(), 1u);  // all in one batch, at shutdown
}

TEST_F(InstallerAnalytics, ACrashDeliversTheQueuedEventsAndTheCrashRecords) {
    const std::string child = Place(ZX_TRACKING_CHILD, "");
    // The filter reports, then the process still dies of the crash.
    EXPECT_EQ(RunProgram(child, {"click:立即安装", "task:下载器启动:0", "crash", "view"}),
              testsupport::Target().accessViolationExit);
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Str("event"), "TvEventClick");
    EXPECT_EQ(records[1].Get("properties")->Str("tv_task_name"), "下载器启动");
    EXPECT_EQ(records[2].Get("properties")->Str("tv_task_name"), "崩溃退出");
    EXPECT_EQ(records[2].Get("properties")->Str("tvc_ab"), "IN");
    EXPECT_EQ(records[3].Str("event"), "AppCrashed");
    EXPECT_EQ(records[3].Get("properties")->Str("app_crashed_reason"), "崩溃");
}

TEST_F(InstallerAnalytics, DisabledByTheIniFileNothingIsCreatedOrSent) {
    const std::string child = Place(ZX_TRACKING_CHILD, "[Install]\nIsEnableAppAnalytics=false\n");
    EXPECT_EQ(RunProgram(child, {"click:立即安装", "view", "task:安装成功:0", "crash"}),
              testsupport::Target().accessViolationExit);
    // A switch cannot bring back a tracker that start-up did not create.
    EXPECT_EQ(RunProgram(child, {"-isenableappanalytics=true", "click:立即安装", "task:安装成功:0"}), 0u);
    EXPECT_FALSE(TrackerWasCreated());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerAnalytics, DisabledBySwitchAfterStartNothingIsSent) {
    const std::string child = Place(ZX_TRACKING_CHILD, "[Install]\nIsEnableAppAnalytics=true\n");
    fs::create_directories(Utf8Path(AnalyticsDir()));
    std::ofstream(Utf8Path(StagingFile())) << "{\"event\":\"FromAnEarlierRun\"}\n";
    EXPECT_EQ(RunProgram(child, {"-isenableappanalytics=false", "click:立即安装", "view", "task:安装成功:0"}), 0u);
    EXPECT_EQ(RunProgram(child, {"-isenableappanalytics=false", "task:安装成功:0", "crash"}),
              testsupport::Target().accessViolationExit);
    EXPECT_TRUE(TrackerWasCreated());  // created at start-up, as the INI file asked
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerAnalytics, TheProcessEntryStartsAndStopsTheTrackerAsConfigured) {
    const struct {
        const char* what;
        std::string ini;
        std::vector<std::string> args;
        bool created;
    } cases[] = {
        {"enabled by default", "", {}, true},
        {"disabled by INI", "[Install]\nIsEnableAppAnalytics=false\n", {}, false},
        {"disabled by INI, enabled by switch",
         "[Install]\nIsEnableAppAnalytics=false\n",
         {"-isenableappanalytics=true"},
         false},
        {"disabled by switch", "", {"-isenableappanalytics=false"}, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(Utf8Path(AnalyticsDir()));
        const std::string installer = Place(ZX_INSTALLER, c.ini);
        EXPECT_EQ(RunProgram(installer, c.args), 1u) << c.what;
        EXPECT_EQ(TrackerWasCreated(), c.created) << c.what;
    }
    // The tracker created with the environment's endpoint, and no events: nothing sent.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(IdentityUrl(), server.CollectUrl());

    // Without the variable (or with it empty) the built-in endpoint is the one.
    testsupport::SetEnv("TARVO_ANALYTICS_URL", "");
    fs::remove_all(Utf8Path(AnalyticsDir()));
    EXPECT_EQ(RunProgram(Place(ZX_INSTALLER, ""), {}), 1u);
    EXPECT_EQ(IdentityUrl(), "https://" ZX_ANALYTICS_HOST "/collect?project=pc");
}
