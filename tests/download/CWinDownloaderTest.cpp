// CWinDownloader and the URL download service beneath it: address encoding,
// bind-status progress, three attempts, a second run, and destruction.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "Wine.h"
#include "download/CWinDownloader.h"

#include <thread>

using namespace dltest;
using namespace stagetest;

namespace {

// Each case pairs an input with the expected result of EncodeUrl: query and fragment characters
// pass through, a space in an http path becomes '+', Chinese characters become percent-escaped
// UTF-8 bytes, a tab becomes %09 while '~' is kept, and a file: address comes back unchanged,
// spaces and Chinese included.
TEST(CWinDownloaderEncoding, EncodesTheAddressForTheService) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    const std::vector<Case> cases = {
        {L"http://h:8/a?b=c&d=e#f", L"http://h:8/a?b=c&d=e#f"},
        {L"http://h/dir name/x.exe", L"http://h/dir+name/x.exe"},
        {L"http://h/中文", L"http://h/%E4%B8%AD%E6%96%87"},
        {L"http://h/a\tb~", L"http://h/a%09b~"},
        {L"file:///tmp/a b/中.exe", L"file:///tmp/a b/中.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(CWinDownloader::EncodeUrl(c.in), c.out);
}

// The bind callback reports progress only when the maximum is non-zero: 512 of 0 produces no
// event, while 512 of 1024 produces one progress event with value 0.5. After Abort the same call
// returns E_ABORT instead of S_OK.
TEST(CWinDownloaderBindCallback, ProgressNeedsAMaximumAndStopsAfterAbort) {
    EventRecorder events;
    CWinDownloader::CBindCallback callback;
    callback.SetCallback(events.Callback());
    EXPECT_EQ(callback.OnProgress(512, 0, 5, L""), platform::kS_OK);
    EXPECT_TRUE(events.Events().empty());
    EXPECT_EQ(callback.OnProgress(512, 1024, 5, L""), platform::kS_OK);
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].code, DL_CODE_PROGRESS);
    EXPECT_EQ(events.Events()[0].value, 0.5);
    platform::BindInfo info;
    uint32_t flags = 0;
    // GetBindInfo returns E_NOTIMPL yet still fills in the code page of the given structure; a
    // null structure gives the same result.
    EXPECT_EQ(callback.GetBindInfo(&flags, &info), platform::kE_NOTIMPL);
    EXPECT_EQ(info.codePage, 65001u);
    EXPECT_EQ(callback.GetBindInfo(&flags, nullptr), platform::kE_NOTIMPL);
    callback.Abort();
    EXPECT_EQ(callback.OnProgress(1, 2, 5, L""), platform::kE_ABORT);
}

// Combines the fault-injecting server with an event recorder for single-run tests;
// ExpectThreeFailedAttempts uses its own recorder so repeated cases do not mix their events.
class CWinDownloaderTest : public FaultServerFixture {
protected:
    // One run against `url`: three attempts a second apart, then the last
    // attempt's result, and no file at the package path.
    void ExpectThreeFailedAttempts(const std::string& url, platform::HResult result, int gets) {
        SCOPED_TRACE(url);
        // The log is cleared so the GET count covers only this run.
        server->ClearLog();
        EventRecorder local;
        const auto started = std::chrono::steady_clock::now();
        {
            CWinDownloader downloader(local.Callback(), Wide(url), Wide(Target()));
            downloader.Start();
            ASSERT_TRUE(local.WaitForEnd()) << local.Dump();
        }
        // Three pauses of about a second take at least 3 s; 2900 ms leaves room for timer
        // granularity.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900)) << "three pauses";
        EXPECT_EQ(local.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL})) << local.Dump();
        // A failure event carries the last attempt's HRESULT as its value, which is negative, and
        // names the failing call in its text.
        EXPECT_EQ(local.Last().value, static_cast<double>(result)) << local.Dump();
        EXPECT_LT(local.Last().value, 0.0);
        EXPECT_EQ(local.Last().text, L"URLDownloadToFile");
        // A gets of zero skips the request count.
        if (gets) {
            EXPECT_EQ(CountMethod(server->Requests(), "GET"), gets);
        }
        EXPECT_FALSE(Exists(Target())) << "no partial file at the package path";
    }

    EventRecorder events;
};

TEST_F(CWinDownloaderTest, DownloadsAndCanRunAgain) {
    // Just over 2 MiB, so the transfer ends with a one-byte remainder past the last full mebibyte.
    ServePackage(2 * 1048576 + 1);
    // The service follows redirects and checks no digest.
    CWinDownloader downloader(events.Callback(), Wide(server->Url("/r/2/pkg/" + std::string(32, '0') + "/pkg.bin")),
                              Wide(Target()));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
    std::filesystem::remove(Target());
    // A downloader whose first run has ended must run again on Start; WaitForEnd(2) waits for the
    // second terminal event.
    downloader.Start();  // a second run after a finished one
    ASSERT_TRUE(events.WaitForEnd(2)) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS, DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(events.Last().text, L"URLDownloadToFile");
    // A successful end reports 0 as its value, unlike a failure, which reports the negative
    // HRESULT.
    EXPECT_EQ(events.Last().value, 0.0);
    ASSERT_FALSE(events.Progress().empty());
    // Progress values are fractions in (0, 1], not percentages.
    for (double p : events.Progress()) {
        EXPECT_GT(p, 0.0);
        EXPECT_LE(p, 1.0);
    }
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

// A 404 ends in RESOURCE_NOT_FOUND and a 500 in DOWNLOAD_FAILURE, each after three GETs.
TEST_F(CWinDownloaderTest, ThreeFailedAttemptsEndWithTheLastResult) {
    ServePackage(1048576);
    struct Case {
        std::string url;
        platform::HResult result;
        int gets;
    };
    const std::vector<Case> cases = {
        {server->Url("/pkg/x/missing.bin"), platform::kINET_E_RESOURCE_NOT_FOUND, 3},
        {PackageUrl("get_status=500"), platform::kINET_E_DOWNLOAD_FAILURE, 3},
    };
    for (const auto& c : cases) ExpectThreeFailedAttempts(c.url, c.result, c.gets);
}

TEST_F(CWinDownloaderTest, RedirectLoopFailsThreeTimes) {
    if (testenv::RunningUnderWine())
        GTEST_SKIP() << "Wine limitation: its URL download service follows redirects without a limit, so a loop "
                        "never ends";
    ServePackage(1048576);
    // Only the result is checked for the loop, not the number of requests.
    ExpectThreeFailedAttempts(server->Url("/loop/0"), platform::kINET_E_REDIRECT_FAILED, 0);
}

TEST_F(CWinDownloaderTest, TransferEndedEarlyByTheServerFailsThreeTimes) {
    if (testenv::RunningUnderWine())
        GTEST_SKIP() << "Wine limitation: its URL download service takes a connection that the server closes "
                        "before the announced length for a complete transfer and reports success";
    ServePackage(1048576);
    // drop=5000 makes the server close the connection after 5000 bytes, before the announced
    // length.
    ExpectThreeFailedAttempts(PackageUrl("drop=5000"), platform::kINET_E_DOWNLOAD_FAILURE, 3);
}

TEST_F(CWinDownloaderTest, AddressIsRequestedInItsEncodedForm) {
    ServePackage(1048576);
    // The copy gives the server a file under the name with a space and Chinese characters, so a
    // request for the encoded path can be served.
    std::filesystem::copy_file(Path(package), Path(files + "/中 文.bin"));
    CWinDownloader downloader(events.Callback(), Wide(server->Url("/dir name/中 文.bin")), Wide(Target()));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    // The space became '+' and the Chinese characters percent-escaped, the same rule EncodeUrl
    // applies to http addresses.
    EXPECT_EQ(requests[0].path, "/dir+name/%E4%B8%AD+%E6%96%87.bin");
}

TEST_F(CWinDownloaderTest, FileAddressIsUsedUnchanged) {
    ServePackage(1048576);
    const std::string spaced = dir / "a folder/中 文.bin";
    std::filesystem::create_directories(dir / "a folder");
    std::filesystem::copy_file(Path(package), Path(spaced));
    // A file: address is passed unencoded, so the path's spaces and Chinese characters must reach
    // the service as they are for the copy to succeed.
    CWinDownloader downloader(events.Callback(), Wide(FileUrl(spaced)), Wide(Target()));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

TEST_F(CWinDownloaderTest, EmptyPathFailsAtOnce) {
    ServePackage(1048576);
    // An empty target path ends the run with a failure whose value is 1.0, a positive code unlike
    // the negative HRESULTs of failed attempts.
    CWinDownloader downloader(events.Callback(), Wide(PackageUrl()), L"");
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, 1.0);
}

TEST_F(CWinDownloaderTest, DestructionAbortsAndJoins) {
    // The transfer is throttled so that it is still running when the downloader is destroyed after
    // one second.
    ServePackage(4 * 1048576);
    auto downloader =
        std::make_unique<CWinDownloader>(events.Callback(), Wide(PackageUrl("rate=100000")), Wide(Target()));
    DestroyWhileRunning(downloader, std::chrono::milliseconds(1000));
    // Destruction mid-run must emit neither a success nor a failure event and must leave neither
    // the target nor its .urldl side file.
    for (const auto& e : events.Events()) EXPECT_FALSE(IsTerminal(e.code)) << events.Dump();
    EXPECT_FALSE(Exists(Target()));
    EXPECT_FALSE(Exists(Target() + ".urldl"));
}

TEST(CWinDownloaderTls, SelfSignedCertificateIsRefused) {
    TlsPackageServer server(1048576);
    ASSERT_TRUE(server.nginx.ok());
    EventRecorder events;
    CWinDownloader downloader(events.Callback(), Wide(server.nginx.Url()), Wide(server.dir / "p.exe"));
    downloader.Start();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Last().code, DL_CODE_FAIL);
    // The Windows service names the certificate (INET_E_INVALID_CERTIFICATE);
    // the Linux build reports a security problem.
    constexpr auto kInvalidCertificate = static_cast<platform::HResult>(0x800C0019u);
    // Either code is accepted so the same test passes on both builds.
    const double value = events.Last().value;
    EXPECT_TRUE(value == static_cast<double>(platform::kINET_E_SECURITY_PROBLEM) ||
                value == static_cast<double>(kInvalidCertificate))
        << events.Dump();
    EXPECT_FALSE(Exists(server.dir / "p.exe"));
}

}  // namespace
