// The collector against the real loopback endpoint, which decodes every
// body on its own (URL-decoding, Base64, gunzip, JSON).
#include <gtest/gtest.h>

#include <chrono>

#include "analytics/collector/BatchSender.h"
#include "analytics/collector/Sdk.h"
#include "CollectorServer.h"
#include "TestServers.h"
#include "TestSupport.h"

using namespace usage_analytics;
using testsupport::CollectorServer;

namespace {

// SetUp fails the test when the endpoint did not start. TearDown shuts the Sdk down, so each test
// begins without an instance even after a failed assertion.
class CollectorRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ok()); }
    void TearDown() override { Sdk::Shutdown(); }
    // Queues count records named prefix plus index. The text value holds a quote, a backslash and
    // a tab, so JSON escaping is checked by the server's own decoder.
    void Queue(int count, const std::string& prefix = "E") {
        for (int i = 0; i < count; ++i) {
            PropertiesNode p;
            p.SetInteger("i", i);
            p.SetString("text", "\xe4\xb8\xad \"q\" \\ \t");
            Sdk::Track(prefix + std::to_string(i), p);
        }
    }
    CollectorServer server;
    testsupport::TempFolder dir;
};

}  // namespace

TEST_F(CollectorRoundTrip, RecordsArriveDecodedAndInOrder) {
    ASSERT_TRUE(Sdk::Init(dir.File("staging.txt"), server.CollectUrl(), "dist-1", false));
    Queue(31);
    EXPECT_TRUE(Sdk::Flush());
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 31u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Str("event"), "E" + std::to_string(i));
        EXPECT_EQ(records[i].Str("distinct_id"), "dist-1");
        EXPECT_EQ(records[i].Str("type"), "track");
        EXPECT_EQ(records[i].Get("properties")->Str("text"), "\xe4\xb8\xad \"q\" \\ \t");
    }
    const auto requests = server.Requests();
    // 31 records go out as a batch of 30 and a batch of 1, in queue order.
    ASSERT_EQ(requests.size(), 2u);  // 30 + 1
    EXPECT_EQ(requests[0].Get("count")->number, 30);
    EXPECT_EQ(requests[0].Str("user_agent"), "TvAnalytics CPP SDK 0.9");
    // The recorded path keeps the query string of the collect URL.
    EXPECT_EQ(requests[0].Str("path"), "/collect?project=pc");
    EXPECT_EQ(requests[0].Str("error"), "");
}

// 201 and 204 are refused just like 500: only status 200 counts as delivered. Each failure writes
// a diagnostic starting with the fixed prefix.
TEST_F(CollectorRoundTrip, OnlyStatus200IsSuccess) {
    for (int status : {201, 204, 500}) {
        testsupport::DiagnosticCapture capture;
        BatchSender sender(server.CollectUrl());
        ASSERT_TRUE(server.SetMode("status=" + std::to_string(status)));
        EXPECT_FALSE(sender.Send("[{\"a\":1}]")) << status;
        EXPECT_EQ(capture.last().rfind("TvAnalytics SDK send failed: ", 0), 0u) << status;
    }
    ASSERT_TRUE(server.SetMode(""));
    BatchSender sender(server.CollectUrl());
    EXPECT_TRUE(sender.Send("[{\"a\":1}]"));
}

// Neither a 500 answer nor a closed connection removes anything from the queue. All 40 records
// then arrive in their original order once the server answers normally.
TEST_F(CollectorRoundTrip, FailuresKeepRecordsUntilTheServerRecovers) {
    ASSERT_TRUE(Sdk::Init(dir.File("staging.txt"), server.CollectUrl(), "d", false));
    Queue(40);
    for (const std::string mode : {"status=500", "close=1"}) {
        ASSERT_TRUE(server.SetMode(mode));
        EXPECT_FALSE(Sdk::Flush()) << mode;
        EXPECT_EQ(Sdk::QueuedCount(), 40u) << mode;
    }
    ASSERT_TRUE(server.SetMode(""));
    EXPECT_TRUE(Sdk::Flush());
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 40u);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].Str("event"), "E" + std::to_string(i));
}

// The server is told to stall for longer than the client waits. Flush must give up after about
// three seconds (2900 ms allows for timer rounding) and keep both records queued.
TEST_F(CollectorRoundTrip, AStalledServerTimesOutAfterThreeSeconds) {
    ASSERT_TRUE(Sdk::Init(dir.File("staging.txt"), server.CollectUrl(), "d", false));
    Queue(2);
    ASSERT_TRUE(server.SetMode("stall=10"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Sdk::Flush());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(8000));  // well before the server would answer
    EXPECT_EQ(Sdk::QueuedCount(), 2u);
}

// Nothing listens on loopback port 1, so the flush fails. The five records survive Shutdown
// through the staging file, and the next Init with the same file sends them before the new record.
TEST_F(CollectorRoundTrip, EndpointDownStagesForTheNextRun) {
    const std::string staging = dir.File("staging.txt");
    ASSERT_TRUE(Sdk::Init(staging, "http://127.0.0.1:1/collect?project=pc", "d", false));  // nothing listens
    Queue(5, "Down");
    EXPECT_FALSE(Sdk::Flush());
    Sdk::Shutdown();

    ASSERT_TRUE(Sdk::Init(staging, server.CollectUrl(), "d", false));
    Queue(1, "Next");
    EXPECT_TRUE(Sdk::Flush());
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].Str("event"), "Down0");
    EXPECT_EQ(records[4].Str("event"), "Down4");
    EXPECT_EQ(records[5].Str("event"), "Next0");
}

TEST_F(CollectorRoundTrip, AnUntrustedCertificateIsASendFailure) {
    // A real https endpoint whose self-signed certificate names the right
    // host: only certificate verification can refuse it.
    dltest::TempDir folder;
    CollectorServer tls(folder.path());
    ASSERT_TRUE(tls.ok());
    ASSERT_TRUE(tls.SetMode(""));  // it answers a client that trusts its certificate
    // An ftp URL fails whatever port it names, since only http and https are sent.
    BatchSender other("ftp://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_FALSE(other.Send("[]"));  // only http and https
    if (testenv::RunningUnderWine())
        GTEST_SKIP() << "Wine limitation: its Schannel does not check a server's certificate against the "
                        "system's trusted authorities, so an untrusted certificate is accepted";

    testsupport::DiagnosticCapture capture;
    BatchSender sender(tls.CollectUrl());
    EXPECT_FALSE(sender.Send("[{\"a\":1}]"));
    EXPECT_NE(capture.last().find("certificate"), std::string::npos) << capture.last();
    // No POST reached the endpoint: the certificate was refused before any body was posted.
    EXPECT_TRUE(tls.Requests().empty());  // nothing was posted
}
