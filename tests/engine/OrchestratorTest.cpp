// The whole chain against nginx on a loopback port serving the real demo
// package behind redirects to its digest folder: uninstall, download and
// install, their order, what each failure leaves on disk, and destruction in
// the middle of a download.
#include "StageEvents.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "TraceCapture.h"
#include "download/CDownloadInstaller.h"
#include "download/CInstaller.h"
#include "platform/DebugOutput.h"
#include "platform/Folders.h"

#include "platform/Curl.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

using namespace enginetest;
using namespace stagetest;
namespace fs = std::filesystem;

namespace {

// Initializes libcurl once before any test and cleans it up after all of them.
// AddGlobalTestEnvironment takes ownership of the object, and kCurl exists only so the
// registration runs during static initialization.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};
const auto* const kCurl = testing::AddGlobalTestEnvironment(new CurlEnvironment);

using testenv::TraceCapture;

// Returns events.size() when the code is absent, so an ordering check between two absent codes
// compares equal and fails.
size_t IndexOf(const std::vector<Event>& events, int32_t code) {
    const auto it = std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; });
    return static_cast<size_t>(it - events.begin());
}

size_t Count(const std::vector<Event>& events, int32_t code) {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; }));
}

class OrchestratorTest : public testing::Test {
protected:
    // The baselines are taken after every member, the temporary folder and nginx included, already
    // exists, so TearDown compares only what a chain opened.
    void SetUp() override {
        UnsetEnv("ZX_DEMO_PACKAGE_MODE");
        UnsetEnv("ZX_DEMO_UNINSTALL_MODE");
        ASSERT_TRUE(m_server.ok()) << "nginx did not start";
        m_fds = OpenDescriptorCount();
        m_threads = ThreadCount();
        ASSERT_GT(m_fds, 0) << "handles cannot be counted here";
        ASSERT_GT(m_threads, 0) << "threads cannot be counted here";
    }
    void TearDown() override {
        // Once a test has used download type 2, the counts are skipped if the system service keeps
        // state.
        if (m_systemServiceUsed && SystemDownloadServiceKeepsState()) return;  // its state is not ours to count
        EXPECT_EQ(OpenDescriptorCount(), m_fds) << "descriptors leaked";
        EXPECT_EQ(ThreadCount(), m_threads) << "threads leaked";
    }

    // Runs one chain to its end; the orchestrator's destruction joins every stage.
    std::vector<Event> Run(const std::string& url, const std::string& folder, const std::string& uninstaller = {},
                           int type = 1) {
        EventRecorder recorder;
        {
            EngineSettings settings;
            settings.downloadType = type;
            // Stays true once any run of the test has used type 2.
            m_systemServiceUsed = m_systemServiceUsed || type == 2;
            settings.stallSeconds = 10;
            CDownloadInstaller engine(recorder.Callback(), {}, settings);
            engine.SetParams({Wide(url), L"", Wide(uninstaller), Wide(folder), false, false, false, false});
            // Read before Start so that tests can check the package file after the engine is gone.
            m_packagePath = engine.GetPackagePath();
            engine.Start();
            // Any of these five codes counts as the end of the chain.
            EXPECT_TRUE(recorder.WaitForAny({2003, 2004, 1004, 5004, 5005}, std::chrono::seconds(120)))
                << Describe(recorder.Events());
        }
        return recorder.Events();
    }

    TempDir m_dir{"chain"};
    PrivateHome m_home{m_dir.path()};
    // nginx serves a copy of the demo package placed in the test's folder.
    dltest::NginxServer m_server{m_dir / "nginx", CopyInto(m_dir.path(), ZX_DEMO_PACKAGE)};
    std::wstring m_packagePath;
    bool m_systemServiceUsed = false;
    int m_fds = 0;
    int m_threads = 0;
};

class ChainByDownloadType : public OrchestratorTest, public testing::WithParamInterface<int> {};

TEST_P(ChainByDownloadType, NoPreviousVersion) {
    const std::string folder = m_dir / "新 目录/a/b/ZXZaduvEzerir";  // several missing levels
    const auto events = Run(m_server.Url(), folder, {}, GetParam());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (Event{1001, 1.0, L""}));
    EXPECT_LT(IndexOf(events, 1003), IndexOf(events, 2001)) << Describe(events);
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""})) << Describe(events);
    EXPECT_NE(std::find(events.begin(), events.end(), Event{3000, 0.0, Wide(folder)}), events.end());
    EXPECT_TRUE(Exists(Join(folder, "ZXZaduvEzerirsion.exe")));
    // The package is stored in the installation folder under a fixed name, as the next check
    // shows.
    EXPECT_FALSE(Exists(Narrow(m_packagePath))) << "the package is deleted after installing";
    EXPECT_EQ(Narrow(m_packagePath), Join(folder, "__Package_ZXZaduvEzerir.exe"));
}

// Runs once per download type 1, 2 and 3, named type1 to type3.
INSTANTIATE_TEST_SUITE_P(Types, ChainByDownloadType, testing::Values(1, 2, 3),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

TEST_F(OrchestratorTest, PreviousVersionIsUninstalledFirst) {
    const std::string folder = m_dir / "product";
    ASSERT_EQ(Run(m_server.Url(), folder).back(), (Event{2003, 0.0, L""}));
    const fs::path marker = Path(Join(folder, "resources.dat"));
    ASSERT_TRUE(fs::exists(marker));
    // Back-dating by a day makes a rewrite by the second install give a clearly later time,
    // whatever the file system's timestamp resolution.
    fs::last_write_time(marker, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto before = fs::last_write_time(marker);

    // Created just before the second run, so that run's trace lines are the ones checked.
    TraceCapture trace;
    const auto events = Run(m_server.Url(), folder, Join(folder, "uninst.ep"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (Event{5002, 0.0, L""})) << Describe(events);
    // The chain must start with 5002 and never report 5001.
    EXPECT_EQ(Count(events, 5001), 0u);
    EXPECT_LT(IndexOf(events, 5003), IndexOf(events, 1001)) << Describe(events);
    EXPECT_LT(IndexOf(events, 1003), IndexOf(events, 2001));
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""}));
    // Removed by the uninstaller and written anew by the package.
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_GT(fs::last_write_time(marker), before);
    EXPECT_TRUE(Exists(Narrow(CDownloadInstaller::UninstallerCopyPath())));

    const auto lines = trace.Lines();
    // True when any captured trace line contains the given text as a substring.
    auto logged = [&](const std::wstring& what) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& l) { return l.find(what) != std::wstring::npos; });
    };
    // The trace must show the chain's start, its download type and each stage's success.
    EXPECT_TRUE(logged(L"(CDownloadInstaller::Start)<"));
    EXPECT_TRUE(logged(L"DL_TYPE=1\r\n"));
    EXPECT_TRUE(logged(L"(CDownloadInstaller::Start::UninstallStage)"));
    EXPECT_TRUE(logged(L"UNIST_CODE_SUCCESS\r\n"));
    EXPECT_TRUE(logged(L"DOWNLOAD_SUCCESS\r\n"));
    EXPECT_TRUE(logged(L"IST_CODE_PROGRESS 1.000000\r\n"));
    EXPECT_TRUE(logged(L"INSTALL_SUCCESS\r\n"));
}

TEST_F(OrchestratorTest, UninstallFailureStopsTheChain) {
    const std::string folder = m_dir / "product";
    ASSERT_EQ(Run(m_server.Url(), folder).back(), (Event{2003, 0.0, L""}));
    // Set after the first install, so only the second run's uninstaller fails.
    ScopedEnv env("ZX_DEMO_UNINSTALL_MODE", "fail");
    const auto events = Run(m_server.Url(), folder, Join(folder, "uninst.ep"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{5005, 0.0, L"安装包卸载失败"})) << Describe(events);
    EXPECT_EQ(Count(events, 1001), 0u) << "nothing may be downloaded";
    // The package file must not exist, since nothing was downloaded.
    EXPECT_FALSE(Exists(Narrow(m_packagePath)));
}

TEST_F(OrchestratorTest, UninstallerPathThatDoesNotExistMeansNoUninstall) {
    const std::string folder = m_dir / "fresh";
    // An uninstaller path that does not exist starts the chain with the download, as in a fresh
    // install.
    const auto events = Run(m_server.Url(), folder, m_dir / "gone/uninst.ep");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (Event{1001, 1.0, L""}));
    EXPECT_EQ(events.back(), (Event{2003, 0.0, L""}));
}

TEST_F(OrchestratorTest, DigestMismatchRetriesOnceThenFailsAndDeletesThePackage) {
    // A folder name of 32 hexadecimal characters that is not the package's digest.
    const std::string wrong = "0123456789abcdef0123456789abcdef";
    const std::string served = m_dir / ("nginx/www/packages/" + wrong);
    fs::create_directories(Path(served));
    fs::copy_file(Path(ZX_DEMO_PACKAGE), Path(Join(served, "setup.exe")));
    const std::string folder = m_dir / "mismatch";
    const auto events = Run(m_server.Url("/packages/" + wrong + "/setup.exe"), folder);
    // The 1002 events are left out so the compared sequence does not depend on how many of them
    // arrive.
    std::vector<int32_t> outcome;
    for (const Event& e : events)
        if (e.code != 1002) outcome.push_back(e.code);
    // Expects two download attempts, each ending in 1006, with 1005 between them and 1004 ending
    // the chain.
    EXPECT_EQ(outcome, (std::vector<int32_t>{1001, 1006, 1005, 1001, 1006, 1004})) << Describe(events);
    EXPECT_FALSE(Exists(Narrow(m_packagePath))) << "1004 deletes the package file";
    EXPECT_EQ(Count(events, 2001), 0u);
}

TEST_F(OrchestratorTest, DownloadFailureEndsTheChain) {
    const std::string folder = m_dir / "missing";
    // Type 3 against a path nginx does not serve.
    const auto events = Run(m_server.Url("/no/such/package.exe"), folder, {}, 3);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().code, 1004) << Describe(events);
    EXPECT_EQ(Count(events, 2001), 0u);
    EXPECT_FALSE(Exists(Narrow(m_packagePath)));
}

TEST_F(OrchestratorTest, InstallFailureDeletesThePackage) {
    ScopedEnv env("ZX_DEMO_PACKAGE_MODE", "error");
    const std::string folder = m_dir / "broken";
    const auto events = Run(m_server.Url(), folder);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{2004, 1000.0, L"磁盘空间不足"})) << Describe(events);
    EXPECT_LT(IndexOf(events, 1003), IndexOf(events, 2001));
    EXPECT_FALSE(Exists(Narrow(m_packagePath)));
}

TEST_F(OrchestratorTest, DestroyedDuringADownload) {
    // A separate rate-limited server keeps the transfer running long enough to destroy the engine
    // in the middle of it.
    TempDir slowDir("slow");
    dltest::NginxOptions slow;
    slow.limitRate = "64k";  // about 30 s for the package
    dltest::NginxServer server(slowDir / "nginx", CopyInto(slowDir.path(), ZX_DEMO_PACKAGE), slow);
    ASSERT_TRUE(server.ok());
    // Counted after the slow server started, so its descriptors are in the baseline.
    const int fds = OpenDescriptorCount();
    EventRecorder recorder;
    // Held by unique_ptr so the destruction itself can be run and timed inside FinishesWithin.
    auto engine = std::make_unique<CDownloadInstaller>(recorder.Callback(), InstallRequest{});
    engine->SetParams({Wide(server.Url()), L"", L"", Wide(m_dir / "interrupted"), false, false, false, false});
    engine->Start();
    // Waiting for the first 1002 puts the destruction inside a running download.
    ASSERT_TRUE(recorder.WaitForAny({1002}, std::chrono::seconds(30))) << Describe(recorder.Events());
    EXPECT_TRUE(FinishesWithin(
        std::chrono::seconds(20), [&] { engine.reset(); }, [] {}))
        << "destruction did not cancel the download";
    const auto events = recorder.Events();
    // Neither 1003 nor 2001 may be reported once the engine was destroyed mid-transfer.
    EXPECT_EQ(Count(events, 1003) + Count(events, 2001), 0u) << Describe(events);
    EXPECT_EQ(OpenDescriptorCount(), fds);
}

// The engine is never started; only the path derived from the folder is checked.
TEST(OrchestratorPaths, PackagePathInTheInstallationFolder) {
    const std::wstring separator(1, platform::kPathSeparator);
    CDownloadInstaller engine(nullptr, {L"", L"", L"", L"/d/Apps", false, false, false});
    EXPECT_EQ(engine.GetPackagePath(), L"/d/Apps" + separator + L"__Package_ZXZaduvEzerir.exe");
    // A folder that already ends with the separator gets no second one before
    // __Package_ZXZaduvEzerir.exe.
    engine.SetParams({L"http://x/", L"/old", L"", L"/e/新 目录" + separator, false, false, false, false});
    EXPECT_EQ(engine.GetPackagePath(), L"/e/新 目录" + separator + L"__Package_ZXZaduvEzerir.exe");
    // ExistingInstallDir returns the second field of the parameters, "/old" here.
    EXPECT_EQ(engine.ExistingInstallDir(), L"/old");
}

}  // namespace
