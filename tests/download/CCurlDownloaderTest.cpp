// CCurlDownloader: event streams against nginx and the fault-injecting
// server, retry budgets, the single digest retry, restart from inside the
// event, and destruction while a transfer runs.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "Wine.h"
#include "download/CCurlDownloader.h"

#include <thread>

using namespace dltest;
using namespace stagetest;

namespace {

// Thirty-two '0' characters, the length of an MD5 digest in hex; given as the expected digest, the
// test requires the download to be rejected against it.
const std::string kZeroDigest(32, '0');

// Adds one shared EventRecorder and a factory that wires restarts into it, on top of
// FaultServerFixture's server, package and Target() path.
class CCurlDownloaderTest : public FaultServerFixture {
protected:
    // Restarts on 1005 from inside the event, as the orchestrator does.
    std::unique_ptr<CCurlDownloader> Downloader(const std::string& url, EngineSettings settings = {},
                                                const std::string& target = "") {
        // An empty target means the fixture's Target(), so most tests pass only a URL.
        auto downloader = std::make_unique<CCurlDownloader>(events.Callback(), Wide(url),
                                                            Wide(target.empty() ? Target() : target), settings);
        // A raw pointer is captured because the unique_ptr is moved out to the caller; the object
        // it owns does not move, so the pointer stays valid while the caller keeps the unique_ptr.
        CCurlDownloader* raw = downloader.get();
        // Assigning onEvent replaces any earlier handler, so only the downloader built last is
        // restarted through this recorder.
        events.onEvent = [raw](const Event& e) {
            if (e.code == DL_CODE_RETRY) raw->Start();
        };
        return downloader;
    }
    EventRecorder events;
};

// Runs against a real nginx instead of the fault server, so it stands outside the fixture.
TEST(CCurlDownloaderNginx, DownloadsThroughRedirectsAndVerifiesTheDigest) {
    TempDir dir;
    // 5 * 1048576 + 3 = 5242883 bytes.
    const std::string package = WriteRandomFile(dir / "pkg.bin", 5 * 1048576 + 3);
    NginxOptions options;
    options.limitRate = "2m";  // long enough for progress events
    NginxServer nginx(dir / "nginx", package, options);
    ASSERT_TRUE(nginx.ok());
    EventRecorder events;
    // The folder name mixes non-ASCII characters and a space, so the wide path must reach the file
    // system intact.
    const std::string target = dir / "目标 folder/__Package_ZXZaduvEzerir.exe";
    std::filesystem::create_directories(Path(dir / "目标 folder"));
    {
        // The downloader is destroyed at the end of this block, before the package is compared
        // byte for byte below.
        CCurlDownloader downloader(events.Callback(), Wide(nginx.Url()), Wide(target));
        downloader.Start();
        ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
        // Codes() leaves out progress events, which are checked through Progress() below.
        EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << events.Dump();
        EXPECT_EQ(events.Events().front().value, 1.0);
        EXPECT_EQ(events.Last().text, L"LibCurl");
        const auto progress = events.Progress();
        ASSERT_FALSE(progress.empty());
        // Each progress fraction lies in (0, 1] and never falls from one event to the next.
        for (size_t i = 0; i < progress.size(); ++i) {
            EXPECT_GT(progress[i], 0.0);
            EXPECT_LE(progress[i], 1.0);
            if (i) {
                EXPECT_GE(progress[i], progress[i - 1]);
            }
        }
        // Both the digest the downloader computed while writing and a fresh digest of the file on
        // disk must equal the server's.
        EXPECT_EQ(downloader.lastDigest(), nginx.md5());
        EXPECT_EQ(Utils::FileMD5(Wide(target)), nginx.md5());
    }
    EXPECT_EQ(ReadFile(target), ReadFile(package));
}

TEST_F(CCurlDownloaderTest, DigestMismatchRetriesOnceThenFails) {
    ServePackage(1048576 + 100);
    // Two expected digests: all zeros, and the true digest in upper case; both must be rejected,
    // so the comparison treats letter case as significant.
    for (const std::string& digest : {kZeroDigest, [&] {
                                          std::string upper = md5;
                                          for (auto& c : upper)
                                              c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                          return upper;
                                      }()}) {
        SCOPED_TRACE(digest);
        // A recorder per iteration, so the second case's codes do not include the first's.
        EventRecorder fresh;
        auto downloader =
            std::make_unique<CCurlDownloader>(fresh.Callback(), Wide(PackageUrl("", digest)), Wide(Target()));
        CCurlDownloader* raw = downloader.get();
        fresh.onEvent = [raw](const Event& e) {
            if (e.code == DL_CODE_RETRY) raw->Start();
        };
        // The restart handler is in place before Start, so the RETRY sent during the first run
        // starts the second.
        raw->Start();
        ASSERT_TRUE(fresh.WaitForEnd(2)) << fresh.Dump();
        // One ERROR per run, one RETRY between runs and FAIL after the second mismatch: a digest
        // mismatch earns exactly one retry.
        EXPECT_EQ(fresh.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_ERROR, DL_CODE_RETRY, DL_CODE_START,
                                                       DL_CODE_ERROR, DL_CODE_FAIL}))
            << fresh.Dump();
        for (const auto& e : fresh.Events()) {
            if (e.code == DL_CODE_ERROR) {
                EXPECT_EQ(e.text, L"curl文件md5校验失败");
            }
            if (e.code == DL_CODE_FAIL || e.code == DL_CODE_RETRY) {
                // Both FAIL and RETRY carry the value 0 for a digest mismatch.
                EXPECT_EQ(e.value, 0.0);
            }
        }
        // lastDigest reports the digest of the bytes that were downloaded, not the expected one.
        EXPECT_EQ(downloader->lastDigest(), Utils::FileMD5(Wide(Target()))) << "retried download";
        downloader.reset();
    }
}

// The address has no /pkg/<digest>/ folder, so no expected digest can be read from it: an ERROR
// event reports this and the download still ends in SUCCESS.
TEST_F(CCurlDownloaderTest, AddressWithoutDigestFolderIsReportedAndAccepted) {
    ServePackage(1048576 + 100);
    auto downloader = Downloader(server->Url("/software/pkg.bin"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_ERROR, DL_CODE_SUCCESS}));
    EXPECT_EQ(events.First(DL_CODE_ERROR).text, L"curl获取url-md5失败");
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

TEST_F(CCurlDownloaderTest, RetryBudgets) {
    ServePackage(1048576 + 100);
    // 1048575 bytes, one byte under 1 MiB: the downloader refuses it with kCurlClientTooShort
    // before sending any GET.
    const std::string small = WriteRandomFile(files + "/small.bin", 1048575);
    struct Case {
        std::string url;
        double value;
        int gets;
    };
    const std::vector<Case> cases = {
        {PackageUrl("get_status=500"), double{CURLE_HTTP_RETURNED_ERROR}, 6},  // 2 per failure
        {PackageUrl("drop=1000"), double{CURLE_PARTIAL_FILE}, 12},             // 1 per partial transfer
        {server->Url("/pkg/" + md5 + "/small.bin"), kCurlClientTooShort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The log is cleared so each case counts only its own requests.
        server->ClearLog();
        EventRecorder local;
        {
            CCurlDownloader downloader(local.Callback(), Wide(c.url), Wide(Target()));
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
        }
        EXPECT_EQ(local.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL})) << local.Dump();
        // The FAIL value is the curl code of the last failed attempt, or the too-short constant.
        EXPECT_EQ(local.Last().value, c.value);
        EXPECT_EQ(local.Last().text, L"LibCurl");
        const auto requests = server->Requests();
        EXPECT_EQ(CountMethod(requests, "GET"), c.gets);
        // With drop=1000 every answer is cut after 1000 bytes: the first GET has no Range header
        // and attempt k asks for bytes=1000k-, e.g. k = 2 gives bytes=2000-.
        if (c.value == static_cast<double>(CURLE_PARTIAL_FILE)) {
            // Every attempt resumed where the previous one stopped.
            int k = 0;
            for (const auto& r : requests) {
                if (r.method != "GET") continue;
                EXPECT_EQ(r.range, k ? "bytes=" + std::to_string(1000 * k) + "-" : "");
                ++k;
            }
        }
        // A failed run leaves nothing at the package path.
        EXPECT_FALSE(Exists(Target())) << "no half-written package at the package path";
    }
}

// drop=1500000&times=1 cuts only the first answer; the single resumed GET asks for bytes=1500000-
// and finishes the 3 MiB package within the run, with no RETRY event.
TEST_F(CCurlDownloaderTest, PartialTransferThenSuccessResumes) {
    ServePackage(3 * 1048576);
    auto downloader = Downloader(PackageUrl("drop=1500000&times=1"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
    std::vector<std::string> ranges;
    for (const auto& r : server->Requests()) {
        if (r.method == "GET") ranges.push_back(r.range);
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=1500000-"}));
    EXPECT_EQ(downloader->lastDigest(), md5);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
}

TEST_F(CCurlDownloaderTest, LeftoversOfAnEarlierRunAreNotResumed) {
    ServePackage(1048576 + 100);
    // Writes a stale side file where the downloader keeps its partial data.
    std::ofstream(Target() + ".part", std::ios::binary) << "bytes of an earlier installer run";
    auto downloader = Downloader(PackageUrl());
    // The constructor deletes it before Start, so its bytes never become the head of the package.
    EXPECT_FALSE(Exists(Target() + ".part")) << "construction deletes a stale side file";
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Last().code, DL_CODE_SUCCESS);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
}

// head_length overrides the length the server announces, while the body stays 2 MiB.
TEST_F(CCurlDownloaderTest, LyingLengthsEndInTheirEvents) {
    ServePackage(2 * 1048576);
    struct Case {
        std::string headLength;
        std::vector<int32_t> codes;
        double value;
    };
    // With 1000 bytes announced the run fails with kCurlClientTooShort although the body holds 2
    // MiB.
    const std::vector<Case> cases = {
        // The body's own length wins; the digest confirms the file.
        {std::to_string(4 * 1048576), {DL_CODE_START, DL_CODE_SUCCESS}, 0.0},
        {"1000", {DL_CODE_START, DL_CODE_FAIL}, kCurlClientTooShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headLength);
        EventRecorder local;
        {
            CCurlDownloader downloader(local.Callback(), Wide(PackageUrl("head_length=" + c.headLength)),
                                       Wide(Target()));
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
        }
        EXPECT_EQ(local.Codes(), c.codes) << local.Dump();
        EXPECT_EQ(local.Last().value, c.value);
        // Progress never exceeds 1.0, even when the announced length is wrong.
        for (double p : local.Progress()) {
            EXPECT_LE(p, 1.0);
        }
        if (c.codes.back() == DL_CODE_SUCCESS) {
            EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
        }
        // Removes the package so the next case starts with no file at the target.
        std::filesystem::remove(Target());
    }
}

// A directory with a child at the package path cannot be replaced by the finished side file, so
// the run must fail.
TEST_F(CCurlDownloaderTest, SideFileThatCannotReachThePackagePathIsAFailure) {
    ServePackage(1048576 + 100);
    // A folder in the way of the package file: the finished side file cannot take its place.
    std::filesystem::create_directories(Target() + "/occupied");
    auto downloader = Downloader(PackageUrl());
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL})) << events.Dump();
    // The FAIL value is nonzero and the directory is left in place.
    EXPECT_NE(events.Last().value, 0.0);
    EXPECT_TRUE(std::filesystem::is_directory(Target()));
}

// An empty package path fails right after START with value 1.0 and empty text, without one request
// reaching the server.
TEST_F(CCurlDownloaderTest, EmptyPackagePathFailsAtOnce) {
    ServePackage(1048576);
    CCurlDownloader downloader(events.Callback(), Wide(PackageUrl()), L"");
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, 1.0);
    EXPECT_EQ(events.Last().text, L"");
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(CCurlDownloaderTest, UnopenableSideFileFailsWithMinus996) {
    ServePackage(1048576);
    // The target's parent folders do not exist, so the side file cannot be opened.
    auto downloader = Downloader(PackageUrl(), {}, dir / "no/such/folder/p.exe");
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(1, 30));
    EXPECT_EQ(events.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(events.Last().value, kCurlClientSideFileError);
}

// Destruction cancels and joins wherever the task waits: inside a body that
// trickles, and at a server that accepted the connection and never answers,
// during the probes or after them. Left alone, each would outlast the bound
// by far (a silent server ends a request only at the 60-second stall limit).
TEST_F(CCurlDownloaderTest, DestructionCancelsAndJoinsWhereverTheTaskWaits) {
    // A 4 MiB package, large enough that no case finishes before destruction.
    ServePackage(4 * 1048576);
    struct Case {
        std::string query;
        bool getSent;  // the task waits in the transfer, past the probes
    };
    // rate=100000 trickles the body; silent=1 leaves the first request unanswered; silent=get
    // answers the probes and never answers the GET.
    const std::vector<Case> cases = {
        {"rate=100000", true},
        {"silent=1", false},
        {"silent=get", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        server->ClearLog();
        EventRecorder local;
        auto downloader =
            std::make_unique<CCurlDownloader>(local.Callback(), Wide(PackageUrl(c.query)), Wide(Target()));
        // The helper destroys the downloader while it runs, within 1500 ms.
        DestroyWhileRunning(downloader, std::chrono::milliseconds(1500));
        // Events are counted right after destruction and again 300 ms later; any late event would
        // change the count.
        const size_t count = local.Events().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(local.Events().size(), count) << "no event after destruction";
        // Destruction ends the run without START's matching terminal event.
        for (const auto& e : local.Events()) EXPECT_FALSE(IsTerminal(e.code)) << local.Dump();
        const auto requests = server->Requests();
        EXPECT_FALSE(requests.empty());
        // Whether a GET reached the server shows which stage the task was waiting in when it was
        // cancelled.
        EXPECT_EQ(CountMethod(requests, "GET") > 0, c.getSent);
        EXPECT_FALSE(Exists(Target()));
        EXPECT_FALSE(Exists(Target() + ".part"));
    }
}

// Skipped under Wine, whose Schannel accepts any certificate.
TEST(CCurlDownloaderTls, SelfSignedCertificateIsRefused) {
    if (testenv::RunningUnderWine()) GTEST_SKIP() << kWineSchannelTrustsAnyCertificate;
    TlsPackageServer server(1048576 + 3);
    ASSERT_TRUE(server.nginx.ok());
    EventRecorder events;
    CCurlDownloader downloader(events.Callback(), Wide(server.nginx.Url()), Wide(server.dir / "p.exe"));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    // The refusal is reported with the same constant as a too-short package.
    EXPECT_EQ(events.Last().value, kCurlClientTooShort);
    EXPECT_FALSE(Exists(server.dir / "p.exe"));
}

// The trusted authorities can be replaced (Wine's Schannel checks nothing
// otherwise), never the checks: the server's own certificate is accepted at
// the name it certifies and refused at any other.
TEST(CCurlDownloaderTls, AnAuthorityIsTrustedOnlyForTheNameItCertifies) {
    TlsPackageServer server(1048576 + 3);
    ASSERT_TRUE(server.nginx.ok());
    EngineSettings settings;
    // The server's own certificate is installed as the only trusted authority.
    settings.caFile = Wide(server.CertificatePath());
    {
        EventRecorder events;
        // The first download uses the name the certificate covers and must succeed.
        CCurlDownloader downloader(events.Callback(), Wide(server.UrlAtCertifiedName()), Wide(server.dir / "p.exe"),
                                   settings);
        downloader.Start();
        ASSERT_TRUE(events.WaitForEnd());
        EXPECT_EQ(events.Codes().back(), DL_CODE_SUCCESS);
        EXPECT_EQ(Utils::FileMD5(Wide(server.dir / "p.exe")), server.nginx.md5());
    }
    EventRecorder events;
    // Same authority, but the address names the server otherwise, so the certificate check must
    // refuse it.
    CCurlDownloader downloader(events.Callback(), Wide(server.nginx.Url()), Wide(server.dir / "q.exe"), settings);
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_FALSE(Exists(server.dir / "q.exe"));
}

}  // namespace
