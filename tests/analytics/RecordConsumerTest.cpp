// The bounded queue, the put-back rule after a failed send, and the staging
// file across two lifetimes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "analytics/collector/JsonSyntax.h"
#include "analytics/collector/RecordConsumer.h"
#include "analytics/collector/Sdk.h"
#include "TestSupport.h"

using namespace usage_analytics;
using testsupport::ScriptedSender;
using testsupport::SendLog;

namespace {

// Holds a single "n" field whose serialized text equals Text(n), so snapshots can be compared as
// strings.
ObjectNode Numbered(int n) {
    ObjectNode record;
    record.Set("n", PropertyValue::Integer(n));
    return record;
}

std::string Text(int n) { return "{\"n\":" + std::to_string(n) + "}"; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

// Capacity is 1024, so the 1025th record evicts record 1 only.
TEST(RecordConsumer, OverflowDropsTheOldest) {
    auto log = std::make_shared<SendLog>();
    RecordConsumer consumer("", std::make_unique<ScriptedSender>(log));
    for (int i = 1; i <= 1025; ++i) consumer.Enqueue(Numbered(i));
    const auto queued = consumer.Snapshot();
    ASSERT_EQ(queued.size(), 1024u);
    EXPECT_EQ(queued.front(), Text(2));
    EXPECT_EQ(queued.back(), Text(1025));
}

TEST(RecordConsumer, BatchesOfThirtyInOrder) {
    auto log = std::make_shared<SendLog>();
    RecordConsumer consumer("", std::make_unique<ScriptedSender>(log));
    EXPECT_TRUE(consumer.FlushAll());  // empty queue: success, nothing sent
    EXPECT_TRUE(log->batches.empty());
    consumer.Enqueue(Numbered(7));
    EXPECT_TRUE(consumer.FlushPart());
    ASSERT_EQ(log->batches.size(), 1u);
    EXPECT_EQ(log->batches[0], "[" + Text(7) + "]");

    // 61 records go out as 30, 30 and 1. The first of them is record 0, so the opening "[{"n":0},"
    // is 9 characters.
    for (int i = 0; i < 61; ++i) consumer.Enqueue(Numbered(i));
    EXPECT_TRUE(consumer.FlushAll());
    ASSERT_EQ(log->batches.size(), 4u);
    // Each Numbered record has exactly one brace, so counting '{' counts records.
    auto count = [](const std::string& b) { return std::count(b.begin(), b.end(), '{'); };
    EXPECT_EQ(count(log->batches[1]), 30);
    EXPECT_EQ(count(log->batches[2]), 30);
    EXPECT_EQ(log->batches[3], "[" + Text(60) + "]");
    EXPECT_EQ(log->batches[1].substr(0, 9), "[" + Text(0) + ",");
}

TEST(RecordConsumer, FailedSendPutsTheBatchBackAsFarAsRoomAllows) {
    auto log = std::make_shared<SendLog>();
    RecordConsumer* self = nullptr;
    // While the batch is out, 1014 new records arrive: only 10 places remain.
    log->answer = [&self](const std::string&) {
        for (int i = 1000; i < 2014; ++i) self->Enqueue(Numbered(i));
        return false;
    };
    RecordConsumer consumer("", std::make_unique<ScriptedSender>(log));
    self = &consumer;
    for (int i = 0; i < 30; ++i) consumer.Enqueue(Numbered(i));
    EXPECT_FALSE(consumer.FlushPart());
    const auto queued = consumer.Snapshot();
    ASSERT_EQ(queued.size(), 1024u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(queued[i], Text(20 + i)) << i;  // the 10 newest of the batch
    EXPECT_EQ(queued[10], Text(1000));

    // With nothing arriving during the send, the put-back restores every failed record in its
    // original order.
    log->answer = [](const std::string&) { return false; };
    RecordConsumer plain("", std::make_unique<ScriptedSender>(log));
    for (int i = 0; i < 45; ++i) plain.Enqueue(Numbered(i));
    EXPECT_FALSE(plain.FlushAll());
    const auto kept = plain.Snapshot();
    ASSERT_EQ(kept.size(), 45u);  // nothing lost, order unchanged
    for (int i = 0; i < 45; ++i) EXPECT_EQ(kept[i], Text(i));
}

TEST(RecordConsumer, StagingCarriesRecordsToTheNextLifetime) {
    testsupport::TempFolder dir;
    const std::string staging = dir.File("app_TVSStaging.txt");
    auto log = std::make_shared<SendLog>();
    log->answer = [](const std::string&) { return false; };
    {
        // The sender always fails, so after Shutdown the staging file holds one line per unsent
        // record.
        ASSERT_TRUE(Sdk::InitWithSender(staging, std::make_unique<ScriptedSender>(log), "d", false));
        for (int i = 0; i < 3; ++i) Sdk::Track("Staged" + std::to_string(i), PropertiesNode());
        EXPECT_FALSE(Sdk::Flush());
        Sdk::Shutdown();
    }
    const std::string staged = ReadFile(staging);
    EXPECT_EQ(std::count(staged.begin(), staged.end(), '\n'), 3);
    EXPECT_NE(staged.find("\"event\":\"Staged2\""), std::string::npos);

    // In the second lifetime the staged records are loaded ahead of the new one. The successful
    // send leaves the file empty.
    log->answer = [](const std::string&) { return true; };
    log->batches.clear();
    ASSERT_TRUE(Sdk::InitWithSender(staging, std::make_unique<ScriptedSender>(log), "d", false));
    Sdk::Track("Fresh", PropertiesNode());
    EXPECT_TRUE(Sdk::Flush());
    Sdk::Shutdown();
    ASSERT_EQ(log->batches.size(), 1u);
    const std::string& batch = log->batches[0];
    const size_t s0 = batch.find("Staged0"), s2 = batch.find("Staged2"), fresh = batch.find("Fresh");
    ASSERT_NE(s0, std::string::npos);
    ASSERT_NE(fresh, std::string::npos);
    EXPECT_LT(s0, s2);
    EXPECT_LT(s2, fresh);  // staged records go ahead of this run's
    EXPECT_EQ(ReadFile(staging), "");
}

TEST(RecordConsumer, CorruptStagingLinesAreSkipped) {
    testsupport::TempFolder dir;
    const std::string staging = dir.File("s.txt");
    // The lines are: valid, blank, garbage, valid with CRLF, truncated, bad literal, trailing
    // comma, bare key, then a valid unterminated last line. Only the three valid lines load, and
    // they go ahead of the already queued record 4.
    WriteFile(staging, Text(1) + "\n\ngarbage\n" + Text(2) + "\r\n{\"cut\":" +
                           "\n{\"a\":tru}\n{\"a\":\"x\",}\n{broken}\n" + Text(3));  // last line unterminated
    auto log = std::make_shared<SendLog>();
    RecordConsumer consumer(staging, std::make_unique<ScriptedSender>(log));
    consumer.Enqueue(Numbered(4));
    consumer.LoadStaged();
    const auto queued = consumer.Snapshot();
    const std::deque<std::string> expected{Text(1), Text(2), Text(3), Text(4)};
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(ReadFile(staging), "");
    WriteFile(staging, Text(9) + "\n");
    // A second LoadStaged on the same consumer does nothing, so the count stays at 4.
    consumer.LoadStaged();  // read once per lifetime only
    EXPECT_EQ(consumer.QueuedCount(), 4u);
}

TEST(RecordConsumer, StagingKeepsTheNewestWhenRoomIsShort) {
    testsupport::TempFolder dir;
    const std::string staging = dir.File("s.txt");
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += Text(i) + "\n";
    WriteFile(staging, lines);
    auto log = std::make_shared<SendLog>();
    RecordConsumer consumer(staging, std::make_unique<ScriptedSender>(log));
    // 1020 records are queued and 10 are staged, which leaves room for 4. The staged 6..9 are kept
    // at the front and the older 0..5 are dropped.
    for (int i = 100; i < 100 + 1020; ++i) consumer.Enqueue(Numbered(i));
    consumer.LoadStaged();
    const auto queued = consumer.Snapshot();
    ASSERT_EQ(queued.size(), 1024u);
    EXPECT_EQ(queued[0], Text(6));
    EXPECT_EQ(queued[3], Text(9));
    EXPECT_EQ(queued[4], Text(100));
}

// 4 threads × 200 = 800 records stays under the 1024 cap, so with no eviction every record must be
// sent exactly once.
TEST(RecordConsumer, ConcurrentProducersAndFlushesLoseNothing) {
    auto log = std::make_shared<SendLog>();
    RecordConsumer consumer("", std::make_unique<ScriptedSender>(log));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&consumer, t] {
            for (int i = 0; i < 200; ++i) consumer.Enqueue(Numbered(t * 1000 + i));
        });
    std::thread flusher([&consumer] {
        for (int i = 0; i < 20; ++i) (void)consumer.FlushAll();
    });
    for (auto& t : threads) t.join();
    flusher.join();
    EXPECT_TRUE(consumer.FlushAll());
    size_t sent = 0;
    for (const auto& b : log->batches) sent += std::count(b.begin(), b.end(), '{');
    EXPECT_EQ(sent, 800u);
}

TEST(RecordConsumer, StagedLineSyntaxCheck) {
    const std::pair<std::string, bool> cases[] = {
        {"{}", true},
        {"{\"a\":1,\"b\":-2.5e+06,\"c\":\"x\\\"y\\u00e9\",\"d\":[\"p\",true,null],\"e\":{\"f\":false}}", true},
        {"{\"raw\":\"\x01\xe4\xb8\xad\"}", true},  // the writer copies such bytes unchanged
        {"{", false},
        {"{\"a\":}", false},
        {"{\"a\":1,}", false},
        {"{\"a\":1}}", false},
        {"{a:1}", false},
        {"{\"a\":\"unterminated}", false},
        {"{\"a\":01x}", false},
        {"[1]", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsJsonObjectText(text), valid) << text;
}
