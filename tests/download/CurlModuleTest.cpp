// The engine's shared libcurl pieces: the probe both curl downloaders ask
// before they fetch, the once-a-second progress throttle, and callbacks that
// never let an exception unwind through libcurl.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "download/AddressProbe.h"
#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/ProgressThrottle.h"

#include <atomic>
#include <stdexcept>

using namespace dltest;
using namespace stagetest;

namespace {

class CurlModuleTest : public FaultServerFixture {};

int CancelAtOnce(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 1; }
int GoOn(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 0; }

// The probe only tells what it learned; judging a status or a length is the
// caller's. What could not be learned keeps its default (-1, status 0).
TEST_F(CurlModuleTest, ProbeFindsTheFinalAddressLengthAndStatus) {
    ServePackage(1048576 + 9);
    const std::string finalPath = "/pkg/" + md5 + "/pkg.bin";
    const int64_t size = 1048576 + 9;
    struct Case {
        const char* name;
        std::string url;
        bool follow;
        bool cancel;
        CURLcode result;
        std::string finalUrl;
        long status;
        bool good;  // StatusGood() with its usual last good status, 399
        int64_t length;
        size_t requests;  // as the server logged them, all HEAD
    };
    const std::vector<Case> cases = {
        {"redirects followed", server->Url("/r/2" + finalPath), true, false, CURLE_OK, server->Url(finalPath), 200,
         true, size, 3},
        {"redirect not followed", server->Url("/r/2" + finalPath), false, false, CURLE_OK,
         server->Url("/r/2" + finalPath), 302, true, 0, 1},
        {"refusing status", PackageUrl("head_status=404"), true, false, CURLE_OK, PackageUrl("head_status=404"), 404,
         false, size, 1},
        {"no length sent", PackageUrl("nolength=1"), true, false, CURLE_OK, PackageUrl("nolength=1"), 200, true, -1, 1},
        {"nothing listening", "http://127.0.0.1:1/pkg.bin", true, false, CURLE_COULDNT_CONNECT,
         "http://127.0.0.1:1/pkg.bin", 0, false, -1, 0},
        {"cancelled at a silent server", PackageUrl("silent=1"), true, true, CURLE_ABORTED_BY_CALLBACK,
         PackageUrl("silent=1"), 0, false, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearLog();
        const auto started = std::chrono::steady_clock::now();
        download::AddressProbe probe({.url = c.url,
                                      .stallSeconds = 5,
                                      .caFile = {},
                                      .progress = c.cancel ? &CancelAtOnce : &GoOn,
                                      .followRedirects = c.follow});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
        ASSERT_TRUE(probe.HasHandle());
        EXPECT_TRUE(probe.Sent());
        EXPECT_EQ(probe.result(), c.result);
        const download::ProbeAnswer answer = probe.Answer();
        EXPECT_EQ(answer.finalUrl, c.finalUrl);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.StatusGood(), c.good);
        EXPECT_EQ(answer.length, c.length);
        const auto requests = server->Requests();
        if (!c.cancel) {
            EXPECT_EQ(requests.size(), c.requests);
        }
        for (const auto& r : requests) EXPECT_EQ(r.method, "HEAD");
    }
}

TEST(ProgressThrottle, LetsOneReportThroughPerSecondOfTheClock) {
    struct Step {
        int64_t now;
        bool due;
    };
    const std::vector<Step> steps = {
        {1000, true},  {1000, false}, {1001, true},
        {1001, false}, {1003, true},   // seconds without a report do not add up
        {990, false},  {1003, false},  // a clock set back stays silent until it passes the last report
        {1004, true},
    };
    download::ProgressThrottle throttle;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(throttle.Due(steps[i].now), steps[i].due) << "step " << i << " at " << steps[i].now;
    }
}

// An exception from the owner's event handler, thrown while libcurl reports
// progress, must not unwind through libcurl: that attempt fails like any
// other, the next one resumes where it stopped, and the package arrives.
TEST_F(CurlModuleTest, ExceptionFromTheProgressHandlerFailsOnlyThatAttempt) {
    ServePackage(3 * 1048576);
    for (const int type : {1, 3}) {
        SCOPED_TRACE(type);
        server->ClearLog();
        std::filesystem::remove(Target());
        EventRecorder events;
        std::atomic<bool> thrown{false};
        events.onEvent = [&thrown](const Event& e) {
            if (e.code == DL_CODE_PROGRESS && !thrown.exchange(true)) throw std::runtime_error("the handler failed");
        };
        {
            const std::wstring url = Wide(PackageUrl("rate=1500000"));  // spans more than one second
            std::unique_ptr<CDownloader> downloader;
            if (type == 1) {
                downloader = std::make_unique<CCurlDownloader>(events.Callback(), url, Wide(Target()));
            } else {
                downloader = std::make_unique<CMTCurlDownloader>(events.Callback(), url, Wide(Target()));
            }
            downloader->Start();
            ASSERT_TRUE(events.WaitForEnd()) << events.Dump();
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(events.Last().code, DL_CODE_SUCCESS) << events.Dump();
        std::vector<std::string> ranges;
        for (const auto& r : server->Requests()) {
            if (r.method == "GET") ranges.push_back(r.range);
        }
        ASSERT_EQ(ranges.size(), 2u) << "the failed attempt and the one that resumed";
        EXPECT_NE(ranges[1], ranges[0]);
        EXPECT_EQ(Utils::FileMD5(Wide(Target())), md5);
    }
}

}  // namespace
