// The installer's analytics end to end: real processes (the installer itself
// and a driver of the tracking functions) copied into a private folder with
// their own INI file, reporting to the loopback endpoint.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "CollectorServer.h"
#include "TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::CollectorServer;

struct Outcome {
    bool exited = false;
    int code = -1;    // exit code when exited
    int signal = 0;   // the signal that ended it otherwise
};

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    Outcome out;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return out;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        out.exited = true;
        out.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        out.signal = WTERMSIG(status);
    }
    return out;
}

class InstallerAnalytics : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        fs::create_directories(home.path() + "/data");
        fs::create_directories(home.path() + "/runtime");
        fs::permissions(home.path() + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").c_str(), 1);
        setenv("TARVO_ANALYTICS_URL", server.CollectUrl().c_str(), 1);
        // No display: the installer runs up to its window, then ends with 1.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("ZX_DISPLAY", "sdl", 1);
    }

    // Copies `program` into the private folder, beside an INI file when
    // `ini` is not empty, and returns the copy's path.
    std::string Place(const std::string& program, const std::string& ini) {
        const fs::path copy = fs::path(home.path()) / "bin" / fs::path(program).filename();
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        const fs::path iniFile = copy.parent_path() / "TarvoInstallerConfig.ini";
        fs::remove(iniFile);
        if (!ini.empty()) std::ofstream(iniFile) << ini;
        return copy.string();
    }

    std::string AnalyticsDir() const { return home.path() + "/data/TVLocal/ZXZaduvEzerir.downloader/"; }
    std::string StagingFile() const { return AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSStaging.txt"; }
    std::string IdentityText() const {
        std::ifstream in(AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool TrackerWasCreated() const { return fs::exists(AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini"); }

    CollectorServer server;
    testsupport::TempFolder home;
};

const std::vector<std::string> kEveryInstallerEvent = {
    "click:立即安装", "click:自定义安装", "click:自定义安装_立即安装", "view",
    "task:下载器启动:0", "task:开始下载大包:0", "task:大包下载完毕:12.5", "task:安装成功:0",
    "task:下载失败原因:0:HTTP 404", "task:安装失败原因:0:exit code 5", "click:立即体验"};

}  // namespace

TEST_F(InstallerAnalytics, EveryInstallerEventArrivesWithItsProperties) {
    const std::string child = Place(ZX_TRACKING_CHILD, "");
    const Outcome run = RunProgram(child, kEveryInstallerEvent);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0);
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), kEveryInstallerEvent.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& step = kEveryInstallerEvent[i];
        const testjson::Value* p = records[i].Get("properties");
        ASSERT_NE(p, nullptr) << step;
        EXPECT_EQ(p->Str("tvc_ab"), "IN") << step;
        EXPECT_TRUE(p->Get("$is_first_time") && p->Get("$is_first_time")->boolean) << step;
        EXPECT_EQ(p->Str("tv_app_store"), "installer_tracking_child") << step;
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
    const Outcome run = RunProgram(child, {"click:立即安装", "task:下载器启动:0", "crash", "view"});
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.signal, SIGSEGV);  // the filter reports, then the process still dies by the signal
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
    const Outcome run = RunProgram(child, {"click:立即安装", "view", "task:安装成功:0", "crash"});
    EXPECT_EQ(run.signal, SIGSEGV);
    // A switch cannot bring back a tracker that start-up did not create.
    const Outcome on = RunProgram(child, {"-isenableappanalytics=true", "click:立即安装", "task:安装成功:0"});
    EXPECT_EQ(on.code, 0);
    EXPECT_FALSE(TrackerWasCreated());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InstallerAnalytics, DisabledBySwitchAfterStartNothingIsSent) {
    const std::string child = Place(ZX_TRACKING_CHILD, "[Install]\nIsEnableAppAnalytics=true\n");
    fs::create_directories(AnalyticsDir());
    std::ofstream(StagingFile()) << "{\"event\":\"FromAnEarlierRun\"}\n";
    const Outcome run = RunProgram(child, {"-isenableappanalytics=false", "click:立即安装", "view", "task:安装成功:0"});
    EXPECT_EQ(run.code, 0);
    const Outcome crash = RunProgram(child, {"-isenableappanalytics=false", "task:安装成功:0", "crash"});
    EXPECT_EQ(crash.signal, SIGSEGV);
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
        {"disabled by INI, enabled by switch", "[Install]\nIsEnableAppAnalytics=false\n",
         {"-isenableappanalytics=true"}, false},
        {"disabled by switch", "", {"-isenableappanalytics=false"}, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(home.path() + "/data/TVLocal");
        const std::string installer = Place(ZX_INSTALLER, c.ini);
        const Outcome run = RunProgram(installer, c.args);
        EXPECT_TRUE(run.exited) << c.what;
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_EQ(TrackerWasCreated(), c.created) << c.what;
    }
    // The tracker created with the environment's endpoint, and no events: nothing sent.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_NE(IdentityText().find("URL=" + server.CollectUrl()), std::string::npos) << IdentityText();

    // Without the variable (or with it empty) the built-in endpoint is the one.
    setenv("TARVO_ANALYTICS_URL", "", 1);
    fs::remove_all(home.path() + "/data/TVLocal");
    EXPECT_EQ(RunProgram(Place(ZX_INSTALLER, ""), {}).code, 1);
    EXPECT_NE(IdentityText().find("URL=https://" ZX_ANALYTICS_HOST "/collect?project=pc"), std::string::npos)
        << IdentityText();
}
