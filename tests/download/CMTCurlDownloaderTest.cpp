// CMTCurlDownloader: range splitting, resumed parts after a failed range, the
// shared retry, digest checks, refusals, and destruction while ranges run.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "Wine.h"
#include "download/CMTCurlDownloader.h"

#include <algorithm>
#include <thread>

using namespace dltest;
using namespace stagetest;

namespace {

// Adds one shared EventRecorder, a factory that wires restarts into it, and helpers that read the
// server log and the part files.
class CMTCurlDownloaderTest : public FaultServerFixture {
protected:
    // Restarts on 1005 from inside the event, as the orchestrator does.
    std::unique_ptr<CMTCurlDownloader> Downloader(const std::string& url, EngineSettings settings = {}) {
        // Unlike the single-stream fixture, the target is always Target().
        auto downloader = std::make_unique<CMTCurlDownloader>(events.Callback(), Wide(url), Wide(Target()), settings);
        CMTCurlDownloader* raw = downloader.get();
        events.onEvent = [raw](const Event& e) {
            if (e.code == DL_CODE_RETRY) raw->Start();
        };
        return downloader;
    }
    // The Range header of each GET, sorted, so comparisons do not depend on which concurrent range
    // reached the server first; an empty string is a GET without Range.
    std::vector<std::string> GetRanges() const {
        std::vector<std::string> ranges;
        for (const auto& r : server->Requests()) {
            if (r.method == "GET") ranges.push_back(r.range);
        }
        std::sort(ranges.begin(), ranges.end());
        return ranges;
    }
    // Part files are the target path with _0 or _1 appended; true only when neither remains.
    bool NoPartFiles() const { return !Exists(Target() + "_0") && !Exists(Target() + "_1"); }
    EventRecorder events;
};

// The split threshold is 20971520 bytes (20 MiB): one byte below gives a single range over the
// file; at 20971520 two halves of 10485760; at 20971521 the second range takes the extra byte,
// ending at 20971520.
TEST_F(CMTCurlDownloaderTest, SplitsIntoOneOrTwoRanges) {
    struct Case {
        size_t size;
        std::vector<std::string> ranges;
    };
    const std::vector<Case> cases = {
        {20971519, {"bytes=0-20971518"}},
        {20971520, {"bytes=0-10485759", "bytes=10485760-20971519"}},
        {20971521, {"bytes=0-10485759", "bytes=10485760-20971520"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh server per case, since each case serves a package of its own size and name.
        server.reset();
        ServePackage(c.size, "p" + std::to_string(c.size) + ".bin");
        EventRecorder local;
        {
            CMTCurlDownloader downloader(local.Callback(), Wide(PackageUrl()), Wide(Target()));
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
            EXPECT_EQ(local.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << local.Dump();
            EXPECT_EQ(downloader.lastDigest(), Utils::FileMD5(Wide(Target())));
        }
        EXPECT_EQ(GetRanges(), c.ranges);
        EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
        // A successful run leaves no part file behind.
        EXPECT_TRUE(NoPartFiles());
    }
}

TEST(CMTCurlDownloaderNginx, TwoRangesFromNginxWithGrowingProgress) {
    TempDir dir;
    // 24 MiB + 5 bytes is above the threshold, so nginx serves two ranges.
    const std::string package = WriteRandomFile(dir / "pkg.bin", 24 * 1048576 + 5);
    NginxOptions options;
    options.limitRate = "4m";  // about three seconds: several progress events
    NginxServer nginx(dir / "nginx", package, options);
    ASSERT_TRUE(nginx.ok());
    EventRecorder events;
    const std::string target = dir / "package.exe";
    {
        CMTCurlDownloader downloader(events.Callback(), Wide(nginx.Url()), Wide(target));
        downloader.Start();
        ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
        EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << events.Dump();
        EXPECT_EQ(downloader.lastDigest(), nginx.md5());
    }
    const auto progress = events.Progress();
    ASSERT_GE(progress.size(), 2u) << events.Dump();
    // Consecutive progress values differ by at least 0.01, less a slack of 1e-12 for rounding.
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i] - progress[i - 1], 0.01 - 1e-12) << "only whole percentage points are sent";
    }
    // The last progress value may be 1.0 but never more.
    EXPECT_LE(progress.back(), 1.0);
    EXPECT_EQ(ReadFile(target), ReadFile(package));
}

// 20972520 bytes split into halves of 10486260: range 0 is bytes=0-10486259, range 1
// bytes=10486260-20972519, and only range 1 is faulted.
TEST_F(CMTCurlDownloaderTest, PartDroppedMidwayIsResumedWithinTheRun) {
    ServePackage(20971520 + 1000);
    auto downloader = Downloader(PackageUrl("only_from=10485760&drop=3000000&times=1"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << events.Dump();
    // Range 1 is cut after 3,000,000 bytes and resumed at 10486260 + 3000000 = 13486260, inside
    // the same run and with no RETRY event.
    EXPECT_EQ(GetRanges(),
              (std::vector<std::string>{"bytes=0-10486259", "bytes=10486260-20972519", "bytes=13486260-20972519"}));
    EXPECT_EQ(downloader->lastDigest(), md5);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
}

TEST_F(CMTCurlDownloaderTest, FailedSecondRangeAsksForARetryThatResumesOnlyThatRange) {
    ServePackage(20971520 + 1000);
    // Range 1 fails all 7 attempts of the first run (with 400 ms pauses, so
    // progress of range 0 is reported meanwhile); the second run succeeds.
    auto downloader = Downloader(PackageUrl("only_from=10485760&get_status=500&times=7"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_SUCCESS}))
        << events.Dump();
    for (const auto& e : events.Events()) {
        if (e.code == DL_CODE_RETRY) {
            // The RETRY carries the curl code that ended the failed range.
            EXPECT_EQ(e.value, CURLE_HTTP_RETURNED_ERROR);
        }
    }
    // Part files survive the failed run only when it had reported progress.
    bool progressBeforeRetry = false;
    for (const auto& e : events.Events()) {
        if (e.code == DL_CODE_RETRY) break;
        progressBeforeRetry |= e.code == DL_CODE_PROGRESS;
    }
    int range0 = 0, range1 = 0;
    for (const auto& r : GetRanges()) {
        range0 += r == "bytes=0-10486259";
        range1 += r == "bytes=10486260-20972519";
    }
    // When progress had been reported, part 0 is kept across the retry and requested once;
    // otherwise it is requested again.
    EXPECT_EQ(range0, progressBeforeRetry ? 1 : 2) << "a complete part 0 is kept and not fetched again";
    // 8 requests for range 1: seven in the failed run and one in the run that succeeds.
    EXPECT_EQ(range1, 8);
    EXPECT_EQ(downloader->lastDigest(), md5);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
    // Part files are joined and removed after success.
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(CMTCurlDownloaderTest, RangeThatKeepsFailingEndsWithRetryThenFailure) {
    // 2 MiB is below the threshold, so each of the two runs sends one range.
    ServePackage(2 * 1048576);
    auto downloader = Downloader(PackageUrl("get_status=500"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(events.Last().text, L"LibCurl");
    // Two runs of one range each add up to 14 GETs.
    EXPECT_EQ(GetRanges().size(), 14u) << "7 attempts per run";
    EXPECT_FALSE(Exists(Target()));
}

// The expected digest is 32 'a' characters, which the served package does not match.
TEST_F(CMTCurlDownloaderTest, DigestMismatchRetriesFromNothingThenFails) {
    ServePackage(3 * 1048576);
    auto downloader = Downloader(PackageUrl("", std::string(32, 'a')));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_ERROR, DL_CODE_RETRY, DL_CODE_START,
                                                    DL_CODE_ERROR, DL_CODE_FAIL}))
        << events.Dump();
    for (const auto& e : events.Events()) {
        if (e.code == DL_CODE_ERROR) {
            EXPECT_EQ(e.text, L"mtcurl文件md5校验失败");
        }
        if (e.code == DL_CODE_FAIL) {
            EXPECT_EQ(e.value, 0.0);
        }
    }
    // The second run asks again for bytes=0-3145727: nothing downloaded before a mismatch is kept
    // for the retry.
    EXPECT_EQ(GetRanges(), (std::vector<std::string>{"bytes=0-3145727", "bytes=0-3145727"}));
    EXPECT_EQ(downloader->lastDigest(), md5) << "the digest of what was joined";
    EXPECT_FALSE(Exists(Target()));
    // After the final mismatch neither the package nor the part files remain.
    EXPECT_TRUE(NoPartFiles());
}

// A server that ignores byte ranges (200 and the whole file, as simple file
// servers answer) cannot split the package: range 0 keeps its answer to the
// end, the other range writes nothing, and the package arrives in one run.
TEST_F(CMTCurlDownloaderTest, ServerIgnoringRangesIsReadAsOneStream) {
    struct Case {
        const char* name;
        size_t size;
        std::string query;
        std::string resumedRange;  // a request the run must have made, if any
    };
    // Each size is given once above and once below the threshold, so the server's whole-file
    // answer meets both a split and an unsplit plan.
    const std::vector<Case> cases = {
        {"two ranges planned", 20971520 + 10, "norange=1", ""},
        {"one range planned", 3 * 1048576, "norange=1", ""},
        // The stream breaks after 3,000,000 bytes; the next attempt asks for
        // everything after them, to the end of the package, gets the whole
        // file again and skips what it holds.
        {"the stream breaks", 20971520 + 10, "norange=1&drop=3000000&drop_times=1", "bytes=3000000-20971529"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case, since each case serves its own package.
        server.reset();
        ServePackage(c.size, "p" + std::to_string(c.size) + ".bin");
        EventRecorder local;
        {
            CMTCurlDownloader downloader(local.Callback(), Wide(PackageUrl(c.query)), Wide(Target()));
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
            EXPECT_EQ(local.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << local.Dump();
            EXPECT_EQ(downloader.lastDigest(), md5);
        }
        EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
        EXPECT_TRUE(NoPartFiles());
        // The resumed range ends at 20971529, the last byte of the 20971530-byte package.
        const std::vector<std::string> ranges = GetRanges();
        if (!c.resumedRange.empty()) {
            EXPECT_NE(std::find(ranges.begin(), ranges.end(), c.resumedRange), ranges.end());
        }
        // Range 1, if it was asked for before range 0's answer came, is not
        // asked again.
        EXPECT_LE(ranges.size(), c.resumedRange.empty() ? 2u : 3u);
    }
}

// The same against the standard library's own file server, which knows
// nothing of byte ranges.
TEST(CMTCurlDownloaderPlainServer, StandardLibraryFileServerIsReadAsOneStream) {
    TempDir dir;
    const std::string package = WriteRandomFile(dir / "pkg.bin", 20971520 + 10);
    // The digest names the folder, so the address carries the expected digest as the fault
    // server's packages do.
    const std::string md5 = Utils::FileMD5(Wide(package));
    const std::string folder = dir / ("www/pkg/" + md5);
    std::filesystem::create_directories(Path(folder));
    std::filesystem::copy_file(Path(package), Path(folder + "/pkg.bin"));
    FaultServer server(dir / "www", FaultServer::Kind::Plain);
    ASSERT_TRUE(server.ok());
    EventRecorder events;
    const std::string target = dir / "package.exe";
    {
        CMTCurlDownloader downloader(events.Callback(), Wide(server.Url("/pkg/" + md5 + "/pkg.bin")), Wide(target));
        downloader.Start();
        ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
        EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS})) << events.Dump();
        EXPECT_EQ(downloader.lastDigest(), md5);
    }
    EXPECT_EQ(Utils::FileMD5(Wide(target)), md5);
    EXPECT_FALSE(Exists(target + "_0"));
    EXPECT_FALSE(Exists(target + "_1"));
    int gets = 0;
    for (const auto& r : server.Requests()) {
        if (r.method != "GET") continue;
        ++gets;
        // The downloader still sends a Range header, although this server ignores it.
        EXPECT_FALSE(r.range.empty()) << "every request asked for a range";
    }
    // One GET, or two when range 1 was sent before range 0's answer arrived.
    EXPECT_GE(gets, 1);
    EXPECT_LE(gets, 2);
}

// A 206 that starts elsewhere than asked (a cache serving another range):
// that range stops at once without writing anything (33, no second attempt)
// instead of spoiling the package, and the retried run asks for one range.
TEST_F(CMTCurlDownloaderTest, AnswerWithAnotherRangeFailsThatRangeAtOnce) {
    // 20971530 bytes split into halves of 10485765; range_from=0 makes every 206 start at byte 0,
    // which fits range 0 and not range 1.
    ServePackage(20971520 + 10);
    auto downloader = Downloader(PackageUrl("range_from=0"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_SUCCESS}))
        << events.Dump();
    for (const auto& e : events.Events()) {
        if (e.code == DL_CODE_RETRY) {
            // The retry is caused by CURLE_RANGE_ERROR, the failure of range 1.
            EXPECT_EQ(e.value, CURLE_RANGE_ERROR);
        }
    }
    std::vector<std::string> ranges;
    for (const auto& r : server->Requests()) {
        if (r.method == "GET") ranges.push_back(r.range);
    }
    // Two GETs from the first run and one from the second.
    ASSERT_EQ(ranges.size(), 3u);
    // The first run's two ranges are sorted, since their order of arrival varies.
    std::vector<std::string> firstRun(ranges.begin(), ranges.begin() + 2);
    std::sort(firstRun.begin(), firstRun.end());
    EXPECT_EQ(firstRun, (std::vector<std::string>{"bytes=0-10485764", "bytes=10485765-20971529"}));
    // The second run resumes part 0 when the first had reported progress
    // (the answer then starts before the range and is skipped up to it).
    EXPECT_TRUE(ranges[2] == "bytes=0-20971529" || ranges[2] == "bytes=10485765-20971529") << ranges[2];
    EXPECT_EQ(downloader->lastDigest(), md5);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(CMTCurlDownloaderTest, LeftoversOfAnEarlierRunAreDeletedAtConstruction) {
    ServePackage(2 * 1048576);
    // A stale package and both part files, all deleted by the constructor before Start.
    for (const std::string suffix : {"", "_0", "_1"}) {
        std::ofstream(Target() + suffix, std::ios::binary) << "left by an earlier run";
    }
    auto downloader = Downloader(PackageUrl());
    EXPECT_FALSE(Exists(Target()));
    EXPECT_TRUE(NoPartFiles());
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Last().code, DL_CODE_SUCCESS);
    EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
}

TEST_F(CMTCurlDownloaderTest, LyingLengthsEndInTheirEvents) {
    // 20971522 bytes, so halving it gives 10485761 and doubling it 41943044.
    ServePackage(20971520 + 2);
    struct Case {
        std::string headLength;
        std::vector<int32_t> codes;
        double value;
    };
    // Half the length falls below the threshold; twice the length splits into 20971522-byte
    // ranges, the second starting where the real file ends.
    const std::vector<Case> cases = {
        // Half the length: one range, a short file that the digest rejects.
        {"10485761", {DL_CODE_START, DL_CODE_ERROR, DL_CODE_RETRY, DL_CODE_START, DL_CODE_ERROR, DL_CODE_FAIL}, 0.0},
        // Twice the length: the second range lies past the end of the file.
        {"41943044", {DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_FAIL}, CURLE_HTTP_RETURNED_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headLength);
        EventRecorder local;
        {
            CMTCurlDownloader downloader(local.Callback(), Wide(PackageUrl("head_length=" + c.headLength)),
                                         Wide(Target()));
            // The same restart on RETRY as the fixture's factory, for this case's own downloader.
            local.onEvent = [&downloader](const Event& e) {
                if (e.code == DL_CODE_RETRY) downloader.Start();
            };
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd(2)) << local.Dump();
        }
        EXPECT_EQ(local.Codes(), c.codes) << local.Dump();
        EXPECT_EQ(local.Last().value, c.value);
        // Neither lie leaves a package at the target.
        EXPECT_FALSE(Exists(Target()));
    }
}

TEST_F(CMTCurlDownloaderTest, JoinThatCannotReachThePackagePathIsReportedLikeAFailedRange) {
    ServePackage(2 * 1048576);
    // A folder in the way of the package file: the joined file cannot take its place.
    std::filesystem::create_directories(Target() + "/occupied");
    auto downloader = Downloader(PackageUrl());
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_FAIL}))
        << events.Dump();
    // A join that cannot reach the package path fails with -2 after one retry, like a failed
    // range.
    EXPECT_EQ(events.Last().value, -2.0);
    EXPECT_TRUE(std::filesystem::is_directory(Target()));
    // The part files are removed even though the join failed.
    EXPECT_TRUE(NoPartFiles());
}

TEST_F(CMTCurlDownloaderTest, AddressWithoutDigestFolderIsReportedAndAccepted) {
    // A 300-byte package: large enough for the multi-range downloader, whereas 255 bytes is
    // refused below.
    ServePackage(300);
    auto downloader = Downloader(server->Url("/software/pkg.bin"));
    downloader->Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_ERROR, DL_CODE_SUCCESS}));
    // The ERROR text for a missing digest folder is this downloader's own.
    EXPECT_EQ(events.First(DL_CODE_ERROR).text, L"mtcurl获取url-md5失败");
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

// Each case fails with value 0 and the engine name, without one GET.
TEST_F(CMTCurlDownloaderTest, NoUsableLengthFailsWithoutRangeRequests) {
    ServePackage(2 * 1048576);
    WriteRandomFile(files + "/tiny.bin", 255);
    struct Case {
        std::string name;
        std::string url;
        bool curlReady;
    };
    const std::vector<Case> cases = {
        {"255 bytes", server->Url("/pkg/" + md5 + "/tiny.bin"), true},
        {"no length", PackageUrl("nolength=1"), true},
        {"length query refused", PackageUrl("head_status=404"), true},
        {"libcurl not started", PackageUrl(), false},
        {"space and Chinese", server->Url("/pkg/a b/中文 包.bin"), true},
        {"file address (no status to check)", FileUrl(package), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearLog();
        EventRecorder local;
        EngineSettings settings;
        // Only the libcurl case turns curlReady off; the others fail for lack of a usable length.
        settings.curlReady = c.curlReady;
        {
            CMTCurlDownloader downloader(local.Callback(), Wide(c.url), Wide(Target()), settings);
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
        }
        EXPECT_EQ(local.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
        EXPECT_EQ(local.Last().value, 0.0);
        EXPECT_EQ(local.Last().text, L"LibCurl");
        // No GET with or without a Range header reaches the server.
        EXPECT_TRUE(GetRanges().empty());
    }
}

TEST_F(CMTCurlDownloaderTest, DestructionCancelsRangesAndJoins) {
    ServePackage(20971520 + 10);
    // rate=200000 keeps the ranges running while the helper destroys the downloader.
    auto downloader = Downloader(PackageUrl("rate=200000"));
    DestroyWhileRunning(downloader, std::chrono::milliseconds(1500));
    // Destroying the downloader ends the run without a terminal event.
    for (const auto& e : events.Events()) EXPECT_FALSE(IsTerminal(e.code)) << events.Dump();
    // No joined package is left at the target.
    EXPECT_FALSE(Exists(Target()));
}

TEST(CMTCurlDownloaderTls, SelfSignedCertificateIsRefused) {
    // Skipped under Wine, whose Schannel accepts any certificate.
    if (testenv::RunningUnderWine()) GTEST_SKIP() << kWineSchannelTrustsAnyCertificate;
    TlsPackageServer server(1048576 + 3);
    ASSERT_TRUE(server.nginx.ok());
    EventRecorder events;
    CMTCurlDownloader downloader(events.Callback(), Wide(server.nginx.Url()), Wide(server.dir / "p.exe"));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    // Refusal leaves no package at the target.
    EXPECT_FALSE(Exists(server.dir / "p.exe"));
}

}  // namespace
