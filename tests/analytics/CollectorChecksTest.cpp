// Input rules of the collector: ids, names, UTF-8, value length, record
// validation, each with its diagnostic text.
#include <gtest/gtest.h>

#include "analytics/collector/Checks.h"
#include "analytics/collector/PropertiesNode.h"
#include "analytics/collector/Sdk.h"
#include "TestSupport.h"

using namespace usage_analytics;
using testsupport::DiagnosticCapture;

// 255 characters is the longest accepted id. The capture holds one line per rejection, so the
// accepted call in between adds nothing and two lines remain.
TEST(CollectorChecks, IdLengthBounds) {
    DiagnosticCapture capture;
    EXPECT_FALSE(CheckId("Original ID", ""));
    EXPECT_EQ(capture.last(), "The Original ID is empty.");
    EXPECT_TRUE(CheckId("Original ID", std::string(255, 'x')));
    EXPECT_FALSE(CheckId("Original ID", std::string(256, 'x')));
    EXPECT_EQ(capture.last(), "The Original ID is too long, max length is 255.");
    EXPECT_EQ(capture.lines().size(), 2u);
}

// By these cases a name starts with a letter, '$' or '_', continues with letters, digits, '_' or
// '$', and holds 1 to 100 characters. Spaces, dashes, dots and non-ASCII bytes are refused.
TEST(CollectorChecks, NameRules) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"a", true},
        {"$app_id", true},
        {"_x9$", true},
        {"Z", true},
        {std::string(100, 'n'), true},
        {std::string(101, 'n'), false},
        {"", false},
        {"9lives", false},
        {"with space", false},
        {"dash-ed", false},
        {"tv\xe4\xb8\xad", false},
        {"dot.ted", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckName("Event Name", c.name), c.valid) << c.name;

    // Messages are compared byte for byte: the empty-or-too-long one has no final period, while
    // the invalid-name one does.
    DiagnosticCapture capture;
    EXPECT_FALSE(CheckName("Event Name", ""));
    EXPECT_EQ(capture.last(), "The Event Name is empty or too long, max length is 100");
    EXPECT_FALSE(CheckName("Property Key", "1a"));
    EXPECT_EQ(capture.last(), "The Property Key need to be a valid variable name.");
}

// Tab, CR and LF are the only control bytes accepted. Other bytes below 0x20, DEL and NUL fail, as
// do overlong forms, surrogates, code points above U+10FFFF, truncated sequences, lone
// continuation bytes and a lead byte followed by a non-continuation byte.
TEST(CollectorChecks, Utf8Table) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII ~", true},
        {"tab\tcr\rlf\n", true},
        {"\xe4\xb8\xad\xe6\x96\x87", true},  // two CJK characters
        {"\xc3\xa9", true},                  // é
        {"\xf0\x9f\x98\x80", true},          // emoji
        {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF
        {"\xed\x9f\xbf", true},              // U+D7FF
        {std::string("a\x01", 2), false},    // control byte
        {"a\x7f", false},                    // DEL
        {std::string("nul\0", 4), false},
        {"end\xc3", false},   // cut off
        {"\xc0\xaf", false},  // overlong
        {"\xc1\xbf", false},
        {"\xe0\x9f\xbf", false},      // overlong three-byte
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf0\x8f\xbf\xbf", false},  // overlong four-byte
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},  // lone continuation
        {"\xe4\xb8", false},
        {"\xe4\xb8\x41", false},
    };
    // PrintToString shows the bytes escaped, so a failure names the case even when it holds
    // control or invalid bytes.
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// A rejected value is not stored at all, rather than truncated or replaced: 8192 bytes is kept and
// 8193 is not. The too-long message is checked by prefix only because it goes on to repeat the
// whole value.
TEST(CollectorChecks, RejectedStringValuesAreLeftOut) {
    DiagnosticCapture capture;
    PropertiesNode p;
    p.SetString("keep", std::string(8192, 'k'));
    p.SetString("long", std::string(8193, 'l'));
    EXPECT_EQ(capture.last().rfind("String property 'long' is too long, value: lll", 0), 0u);
    p.SetString("ctl", std::string("a\x01", 2));
    EXPECT_EQ(capture.last(), "String property 'ctl' is not valid UTF-8 string, value: " + std::string("a\x01", 2));
    p.SetString("del", "a\x7f");
    p.SetString("cut", "a\xc3");
    p.SetString("ws", "a\tb\r\n");
    // 0.0 / 0.0 is NaN, which SetNumber refuses as not finite.
    p.SetNumber("nan", 0.0 / 0.0);
    EXPECT_EQ(capture.last(), "Number property 'nan' is not a finite number.");
    EXPECT_NE(p.Find("keep"), nullptr);
    EXPECT_NE(p.Find("ws"), nullptr);
    for (const char* dropped : {"long", "ctl", "del", "cut", "nan"}) EXPECT_EQ(p.Find(dropped), nullptr) << dropped;
}

// Keys are not checked when set: SetInteger stores a bad key and only Validate reports it. Each
// case gets its own capture, so valid cases expect no diagnostic at all. The cases also hold $time
// to the DateTime kind and $project to the String kind.
TEST(CollectorChecks, ValidateChecksKeysAndReservedKinds) {
    const struct {
        const char* what;
        std::function<void(PropertiesNode&)> fill;
        bool valid;
        const char* message;
    } cases[] = {
        {"dollar and underscore keys",
         [](PropertiesNode& p) {
             p.SetInteger("$a_1", 1);
             p.SetInteger("_b$", 2);
         },
         true, ""},
        {"digit first", [](PropertiesNode& p) { p.SetInteger("1abc", 1); }, false,
         "The Property Key need to be a valid variable name."},
        {"empty key", [](PropertiesNode& p) { p.SetInteger("", 1); }, false,
         "The Property Key is empty or too long, max length is 100"},
        {"101 characters", [](PropertiesNode& p) { p.SetInteger(std::string(101, 'k'), 1); }, false,
         "The Property Key is empty or too long, max length is 100"},
        {"$time as DateTime", [](PropertiesNode& p) { p.SetDateTime("$time", 5, 0); }, true, ""},
        {"$time as String", [](PropertiesNode& p) { p.SetString("$time", "now"); }, false,
         "The property '$time' should be DateTime type."},
        {"$project as Integer", [](PropertiesNode& p) { p.SetInteger("$project", 3); }, false,
         "The property '$project' should be String type."},
    };
    for (const auto& c : cases) {
        DiagnosticCapture capture;
        PropertiesNode p;
        c.fill(p);
        EXPECT_EQ(p.Validate(), c.valid) << c.what;
        EXPECT_EQ(capture.last(), c.message) << c.what;
    }
}

// A failed Init leaves no instance, so Track and Flush return false without doing anything.
TEST(CollectorChecks, InvalidRecordsAreNotQueued) {
    auto log = std::make_shared<testsupport::SendLog>();
    DiagnosticCapture capture;
    EXPECT_FALSE(Sdk::Init("", "http://127.0.0.1:9/", "", false));
    EXPECT_EQ(capture.last(), "The Distinct ID is empty.");
    EXPECT_FALSE(Sdk::IsInitialized());
    EXPECT_FALSE(Sdk::Track("Ev", PropertiesNode()));  // absent: does nothing
    EXPECT_FALSE(Sdk::Flush());

    // The scripted sender records each batch in log instead of posting it.
    ASSERT_TRUE(Sdk::InitWithSender("", std::make_unique<testsupport::ScriptedSender>(log), "d", false));
    PropertiesNode bad;
    bad.SetString("$time", "x");
    // A bad reserved property refuses the whole record, while a bad value (v below) only drops
    // that property. The 100-character record and the odd one are the two that get queued.
    EXPECT_FALSE(Sdk::Track("Ev", bad));
    EXPECT_FALSE(Sdk::Track(std::string(101, 'e'), PropertiesNode()));
    EXPECT_TRUE(Sdk::Track(std::string(100, 'e'), PropertiesNode()));
    EXPECT_FALSE(Sdk::Track("bad name", PropertiesNode()));
    PropertiesNode odd;
    odd.SetString("v", "ok\x01");  // dropped value, record still queued
    odd.SetString("w", "fine");
    EXPECT_TRUE(Sdk::Track("Ev", odd));
    EXPECT_EQ(Sdk::QueuedCount(), 2u);
    ASSERT_TRUE(Sdk::Flush());
    Sdk::Shutdown();
    ASSERT_EQ(log->batches.size(), 1u);
    EXPECT_EQ(log->batches[0].find("\"v\":"), std::string::npos);
    EXPECT_NE(log->batches[0].find("\"w\":\"fine\""), std::string::npos);
}
