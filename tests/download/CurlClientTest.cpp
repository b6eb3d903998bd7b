// CurlClient against the fault-injecting server and nginx: probes, the 1 MiB
// rule, resume, redirects, length-query reports, cancellation and the
// mended time-outs.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "Wine.h"
#include "download/CurlClient.h"
#include "download/CurlOptions.h"

#include <thread>

using namespace dltest;
using namespace stagetest;

namespace {

// Collects the percentages passed to the client's progress function; the second argument is
// ignored and the third must be 0.
struct ProgressLog {
    std::vector<double> percents;
    static void Fn(void* owner, double, double reserved, double percent) {
        EXPECT_EQ(reserved, 0.0);
        static_cast<ProgressLog*>(owner)->percents.push_back(percent);
    }
};

// Every client built by Client writes to the fixture's target, reports progress into progress and
// sends reports to reports, so tests read those after Start.
class CurlClientTest : public FaultServerFixture {
protected:
    std::unique_ptr<CurlClient> Client(const std::string& url, EngineSettings settings = {}) {
        // The report hook is set on the settings copy, so cases that pass their own settings still
        // record reports.
        settings.reportTask = reports.Reporter();
        return std::make_unique<CurlClient>(Wide(url), Wide(Target()), &progress, &ProgressLog::Fn, settings);
    }
    ProgressLog progress;
    ReportRecorder reports;
};

TEST_F(CurlClientTest, LengthRuleAtOneMebibyte) {
    struct Case {
        size_t size;
        int32_t result;
        int gets;
    };
    // 1048575 bytes is one short of 1 MiB: the client refuses it with kCurlClientTooShort and
    // makes no GET, while exactly 1048576 bytes is fetched with one GET.
    for (const Case& c : {Case{1048575, kCurlClientTooShort, 0}, Case{1048576, 0, 1}}) {
        SCOPED_TRACE(c.size);
        // A fresh server per case keeps the request log and package specific to this size.
        server.reset();
        ServePackage(c.size, "p" + std::to_string(c.size) + ".bin");
        auto client = Client(PackageUrl());
        EXPECT_EQ(client->Start(), c.result);
        EXPECT_EQ(CountMethod(server->Requests(), "GET"), c.gets);
        if (c.result == 0) {
            EXPECT_EQ(ReadFile(Target()), ReadFile(package));
            // The digest the client computes while downloading must equal the MD5 of the file on
            // disk.
            EXPECT_EQ(client->downloadedDigest(), Utils::FileMD5(Wide(Target())));
        } else {
            EXPECT_FALSE(Exists(Target()));
        }
    }
}

TEST_F(CurlClientTest, ResumesFromTheSideFileAndHashesItsBytesFirst) {
    ServePackage(3 * 1048576);
    const std::string whole = ReadFile(package);
    struct Case {
        size_t saved;
        std::string range;  // expected Range header of the GET
    };
    // With nothing saved the GET has no Range header; with n bytes saved it asks for bytes=n-, so
    // 1234567 saved bytes give bytes=1234567-.
    for (const Case& c : {Case{0, ""}, Case{1, "bytes=1-"}, Case{1234567, "bytes=1234567-"}}) {
        SCOPED_TRACE(c.saved);
        std::filesystem::remove(Target());
        server->ClearLog();
        progress.percents.clear();
        auto client = Client(PackageUrl("rate=1500000"));  // spans more than one second
        {
            // The side file sits next to the target with a .part suffix and holds the first
            // c.saved bytes of the real package.
            std::ofstream side(Target() + ".part", std::ios::binary);
            side.write(whole.data(), static_cast<std::streamsize>(c.saved));
        }
        ASSERT_EQ(client->Start(), 0);
        const auto requests = server->Requests();
        ASSERT_EQ(CountMethod(requests, "GET"), 1);
        for (const auto& r : requests) {
            if (r.method == "GET") {
                EXPECT_EQ(r.range, c.range);
            }
        }
        EXPECT_EQ(ReadFile(Target()), whole);
        EXPECT_FALSE(Exists(Target() + ".part"));
        // The digest covers the whole package, so the bytes already in the side file must be
        // hashed before the new ones.
        EXPECT_EQ(client->downloadedDigest(), md5);
        ASSERT_FALSE(progress.percents.empty());
        // The first percentage already counts the saved bytes: 1234567 of 3145728 is about 39.25
        // percent, and the epsilon absorbs rounding.
        EXPECT_GE(progress.percents.front(), 100.0 * static_cast<double>(c.saved) / whole.size() - 1e-9);
        EXPECT_LE(progress.percents.back(), 100.0);
    }
}

TEST_F(CurlClientTest, RetryAfterFailureSkipsProbesAndResumes) {
    ServePackage(2 * 1048576);
    struct Case {
        std::string faults;
        int32_t firstResult;
    };
    // times=1 applies each fault to the first request only: the connection dropped after 700000
    // bytes ends in CURLE_PARTIAL_FILE, the 503 in CURLE_HTTP_RETURNED_ERROR.
    for (const Case& c :
         {Case{"drop=700000&times=1", CURLE_PARTIAL_FILE}, Case{"get_status=503&times=1", CURLE_HTTP_RETURNED_ERROR}}) {
        SCOPED_TRACE(c.faults);
        std::filesystem::remove(Target());
        auto client = Client(PackageUrl(c.faults));
        EXPECT_EQ(client->Start(), c.firstResult);
        // Whatever the failed run left in the side file decides the retry's Range; with nothing
        // saved there is no Range.
        const size_t saved =
            std::filesystem::exists(Target() + ".part") ? std::filesystem::file_size(Target() + ".part") : 0;
        server->ClearLog();
        ASSERT_EQ(client->Start(), 0);
        const auto requests = server->Requests();
        // The second Start reuses what the first run found out, so the server sees one GET and no
        // HEAD.
        ASSERT_EQ(requests.size(), 1u) << "a retry must not probe again";
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].range, saved ? "bytes=" + std::to_string(saved) + "-" : "");
        EXPECT_EQ(ReadFile(Target()), ReadFile(package));
        EXPECT_EQ(client->downloadedDigest(), Utils::FileMD5(Wide(Target())));
    }
}

TEST_F(CurlClientTest, DownloadsFromTheFinalAddressNotThroughRedirects) {
    ServePackage(1048576 + 10);
    const std::string finalPath = "/pkg/" + md5 + "/pkg.bin";
    auto client = Client(server->Url("/r/3" + finalPath));
    ASSERT_EQ(client->Start(), 0);
    // realUrl reports the address the redirects end at, and every GET goes there directly.
    EXPECT_EQ(client->realUrl(), server->Url(finalPath));
    for (const auto& r : server->Requests()) {
        if (r.method == "GET") {
            EXPECT_EQ(r.path, finalPath);
        }
        // HEAD requests carry no Accept-Encoding, while GET requests do.
        EXPECT_EQ(r.acceptEncoding.empty(), r.method == "HEAD");
    }
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

TEST_F(CurlClientTest, LengthQueriesReportBadStatusesTheirOwnWay) {
    ServePackage(1048576 * 2);
    struct Case {
        int status;
        double handleLength;  // handle variant
        bool addressReports;  // address variant (400 counts as good there)
    };
    const double length = 1048576.0 * 2;
    // The status is applied to the HEAD: the handle variant returns the length for 200 and 302 and
    // returns -1 with a report for 400 and above, while the address variant returns the length
    // every time and reports only 404 and 500.
    for (const Case& c : {Case{200, length, false}, Case{302, length, false}, Case{400, -1.0, false},
                          Case{404, -1.0, true}, Case{500, -1.0, true}}) {
        SCOPED_TRACE(c.status);
        auto client = Client(PackageUrl());
        const std::string url = PackageUrl("head_status=" + std::to_string(c.status));
        const size_t before = reports.Reports().size();
        // The returned handle belongs to the caller, which releases it with curl_easy_cleanup.
        CURL* head = client->Head(url);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(client->GetDownloadFileLength(head), c.handleLength);
        curl_easy_cleanup(head);
        const bool handleReported = reports.Reports().size() > before;
        EXPECT_EQ(handleReported, c.handleLength < 0);
        const size_t middle = reports.Reports().size();
        EXPECT_EQ(client->GetDownloadFileLength_Str(url), length) << "the address variant returns the length sent";
        EXPECT_EQ(reports.Reports().size() > middle, c.addressReports);
        // Every report carries the same task and ab fields, whichever variant produced it.
        for (const auto& r : reports.Reports()) {
            EXPECT_EQ(r.task, L"下载失败原因");
            EXPECT_EQ(r.ab, L"IN");
        }
        // The handle variant's reason embeds the status, so 404 gives a text ending in =404；.
        if (handleReported) {
            EXPECT_EQ(reports.Reports()[before].reason,
                      L"1.获取文件大小的状态码为=" + std::to_wstring(c.status) + L"；");
        }
    }
}

TEST_F(CurlClientTest, CancelEndsTheTransferWith42) {
    ServePackage(2 * 1048576);
    auto client = Client(PackageUrl("rate=200000"));
    // The cancel arrives after 1.5 s, well inside a throttled 2 MiB transfer.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        client->Cancel();
    });
    EXPECT_EQ(client->Start(), CURLE_ABORTED_BY_CALLBACK);
    canceller.join();
    // A cancelled transfer leaves no file at the target path.
    EXPECT_FALSE(Exists(Target()));
    // Cancelling is permanent: a later Start returns the same code at once.
    EXPECT_EQ(client->Start(), CURLE_ABORTED_BY_CALLBACK) << "a cancelled client starts nothing";
}

TEST_F(CurlClientTest, ReplacesAnExistingDestinationAndKeepsCompressedBodiesAsReceived) {
    ServePackage(1048576 + 4096);
    {
        // An older file at the target must be replaced, not kept or appended to.
        std::ofstream old(Target(), std::ios::binary);
        old << "an older package";
    }
    auto client = Client(PackageUrl());
    ASSERT_EQ(client->Start(), 0);
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));

    auto gzipClient = Client(PackageUrl("gzip=1"));
    ASSERT_EQ(gzipClient->Start(), 0);
    const std::string saved = ReadFile(Target());
    ASSERT_GE(saved.size(), 2u);
    // With gzip=1 the saved file starts with the compressed stream's leading bytes, so the client
    // does not decode the body, and the digest covers those bytes.
    EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0x1f) << "the body is written exactly as received";
    EXPECT_EQ(static_cast<unsigned char>(saved[1]), 0x8b);
    EXPECT_EQ(gzipClient->downloadedDigest(), Utils::FileMD5(Wide(Target())));
}

TEST_F(CurlClientTest, StalledTransferIsAbortedAndResumed) {
    ServePackage(2 * 1048576);
    EngineSettings settings;
    // A stall limit of 2 s lets the client give up on the 60-second stall at byte 300000 long
    // before the server would resume.
    settings.stallSeconds = 2;
    auto client = Client(PackageUrl("stall=60&stall_at=300000&times=1"), settings);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client->Start(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // The fault happens once, so the second Start resumes and completes the package.
    ASSERT_EQ(client->Start(), 0);
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

TEST_F(CurlClientTest, BadAddressesEndInResults) {
    ServePackage(1048576 + 1);
    struct Case {
        std::string name;
        std::string url;
    };
    // Each of these addresses ends in kCurlClientTooShort with no file written, the same result as
    // a package under 1 MiB.
    const std::vector<Case> cases = {
        {"redirect loop", server->Url("/loop/0")},
        {"missing file", server->Url("/pkg/x/none.bin")},
        {"nothing listening", "http://127.0.0.1:1/pkg.bin"},
        {"no length", PackageUrl("nolength=1")},
        {"space and Chinese", server->Url("/pkg/a b/中文 包.bin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = Client(c.url);
        EXPECT_EQ(client->Start(), kCurlClientTooShort);
        EXPECT_FALSE(Exists(Target()));
    }
}

TEST_F(CurlClientTest, FileAddressIsRead) {
    ServePackage(1048576 + 7);
    auto client = Client(FileUrl(package));
    ASSERT_EQ(client->Start(), 0);
    EXPECT_EQ(ReadFile(Target()), ReadFile(package));
}

TEST_F(CurlClientTest, SideFileThatCannotBeOpenedGivesMinus996) {
    ServePackage(1048576 + 7);
    // The target's folder does not exist, so the side file cannot be opened and Start returns
    // kCurlClientSideFileError.
    auto client = std::make_unique<CurlClient>(Wide(PackageUrl()), Wide(dir / "missing/folder/p.exe"), &progress,
                                               &ProgressLog::Fn);
    EXPECT_EQ(client->Start(), kCurlClientSideFileError);
}

TEST(CurlClientTls, SelfSignedCertificateIsRefused) {
    if (testenv::RunningUnderWine()) GTEST_SKIP() << kWineSchannelTrustsAnyCertificate;
    TlsPackageServer server(1048576 + 3);
    ASSERT_TRUE(server.nginx.ok());
    ProgressLog progress;
    CurlClient client(Wide(server.nginx.Url()), Wide(server.dir / "out.exe"), &progress, &ProgressLog::Fn);
    // A refused certificate gives the same result as a package under 1 MiB, and nothing is
    // written.
    EXPECT_EQ(client.Start(), kCurlClientTooShort);
    EXPECT_FALSE(Exists(server.dir / "out.exe"));
}

// A failing option is reported by its own code: OR-ing 43 (bad argument) and
// 48 (unknown option) would give 59, an SSL error nothing here caused.
TEST(CurlOptions, TheFirstFailingOptionGivesTheCode) {
    // A value of the option type that names no option; a number outside the
    // type's values would be undefined behaviour of the test itself.
    const CURLoption unknown = CURLOPT_LASTENTRY;
    struct Case {
        const char* name;
        std::vector<std::pair<CURLoption, long>> options;
        CURLcode result;
    };
    // In "bad argument first" the -2 for MAXREDIRS fails before the unknown option, and the later
    // failure does not replace the kept code; in the reverse order CURLE_UNKNOWN_OPTION is kept.
    const std::vector<Case> cases = {
        {"all good", {{CURLOPT_MAXREDIRS, 5L}, {CURLOPT_LOW_SPEED_TIME, 9L}}, CURLE_OK},
        {"bad argument first",
         {{CURLOPT_MAXREDIRS, 5L}, {CURLOPT_MAXREDIRS, -2L}, {unknown, 1L}},
         CURLE_BAD_FUNCTION_ARGUMENT},
        {"unknown option first", {{unknown, 1L}, {CURLOPT_MAXREDIRS, -2L}}, CURLE_UNKNOWN_OPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CURL* curl = curl_easy_init();
        ASSERT_NE(curl, nullptr);
        download::CurlOptions options(curl);
        // Set keeps going after a failure; result returns the code of the first failing call, or
        // CURLE_OK if none failed.
        for (const auto& [option, value] : c.options) options.Set(option, value);
        EXPECT_EQ(options.result(), c.result);
        curl_easy_cleanup(curl);
    }
}

}  // namespace
