// Byte-exact JSON forms of values, objects and whole records.
#include <gtest/gtest.h>

#include <regex>

#include "analytics/collector/JsonText.h"
#include "analytics/collector/PropertiesNode.h"
#include "analytics/collector/Sdk.h"
#include "analytics/collector/TrackId.h"
#include "TestSupport.h"

using namespace usage_analytics;

namespace {

// Keeps a UTC time zone in force for each test, so DateTime values format the same on any machine.
// SetUp stops with the reason when the zone could not be set.
class UtcZone : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(utc.ok()) << utc.why(); }
    const testsupport::UtcTimeZone utc;
};

// Wraps AppendJsonNumber so each value can be compared as one whole string.
std::string NumberText(double v) {
    std::string out;
    AppendJsonNumber(out, v);
    return out;
}

}  // namespace

TEST(CollectorJson, NumbersUseSixSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567.0, "1.23457e+06"}, {2.5, "2.5"},          {0.0, "0"},
        {-3.25, "-3.25"},           {100000.0, "100000"},  {1e6, "1e+06"},
        {123456.7, "123457"},       {0.0001, "0.0001"},    {0.00001, "1e-05"},
        {0.1 + 0.2, "0.3"},         {1.0 / 3, "0.333333"}, {42.0, "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// Only the quote, backslash, \b, \f, \n, \r and \t are escaped. The '/', the 0x01 control byte,
// DEL and multi-byte UTF-8 all pass through unchanged.
TEST(CollectorJson, StringsHaveExactlySevenEscapes) {
    std::string out;
    AppendJsonString(out, "q\"b\\s\bf\fn\nr\rt\t/\x01\x7f\xe4\xb8\xad");
    EXPECT_EQ(out, "\"q\\\"b\\\\s\\bf\\fn\\nr\\rt\\t/\x01\x7f\xe4\xb8\xad\"");
}

// Keys come out sorted by byte value, so '$' (0x24) precedes 'B', which precedes '_' and then the
// lowercase keys. SetDateTime(1, 5) is one second and five milliseconds after the epoch, written
// with three fraction digits.
TEST_F(UtcZone, EveryKindSerialisesInByteOrderOfKeys) {
    PropertiesNode inner;
    inner.SetString("k", "v");
    PropertiesNode p;
    p.SetString("s", "t");
    p.SetBoolean("b", true);
    p.SetBoolean("B", false);
    p.SetInteger("i", -7);
    p.SetNumber("$n", 2.5);
    p.SetList("l", {"x", "y\"z"});
    p.SetObject("o", inner);
    p.SetDateTime("dt", 1, 5);
    p.SetString("_u", "");
    EXPECT_EQ(p.ToJson(),
              "{\"$n\":2.5,\"B\":false,\"_u\":\"\",\"b\":true,\"dt\":\"1970-01-01 00:00:01.005\",\"i\":-7,"
              "\"l\":[\"x\",\"y\\\"z\"],\"o\":{\"k\":\"v\"},\"s\":\"t\"}");
    EXPECT_EQ(PropertiesNode().ToJson(), "{}");
    EXPECT_EQ(static_cast<int>(PropertyValue().kind()), 7);
}

// Merge lets the other node's value win for a shared key, and a later Set replaces the earlier
// one, so each key appears once.
TEST_F(UtcZone, SettingAKeyAgainReplacesItsValue) {
    PropertiesNode a, b;
    a.SetString("k", "one");
    a.SetInteger("n", 1);
    b.SetString("k", "two");
    a.Merge(b);
    a.SetInteger("n", 2);
    EXPECT_EQ(a.ToJson(), "{\"k\":\"two\",\"n\":2}");
}

TEST_F(UtcZone, TrackRecordHasFixedKeysInByteOrder) {
    auto log = std::make_shared<testsupport::SendLog>();
    ASSERT_TRUE(Sdk::InitWithSender("", std::make_unique<testsupport::ScriptedSender>(log), "d1", false));
    PropertiesNode p;
    p.SetDateTime("$time", 1000, 5);
    p.SetString("$project", "proj");
    p.SetString("k", "v");
    ASSERT_TRUE(Sdk::Track("Ev", p));
    ASSERT_TRUE(Sdk::Flush());
    Sdk::Shutdown();
    ASSERT_EQ(log->batches.size(), 1u);
    // _track_id varies between runs, so it is masked before the byte-exact comparison.
    const std::string batch =
        std::regex_replace(log->batches[0], std::regex("\"_track_id\":[0-9]+"), "\"_track_id\":ID");
    // $time and $project leave properties to become the record's time and project. Time 1000
    // seconds plus 5 ms gives 1000005, the milliseconds since the epoch. $lib and $lib_version are
    // added to properties, and the lib object also carries $lib_method.
    EXPECT_EQ(batch,
              "[{\"_track_id\":ID,\"distinct_id\":\"d1\",\"event\":\"Ev\","
              "\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":\"code\",\"$lib_version\":\"0.9\"},\"project\":\"proj\","
              "\"properties\":{\"$lib\":\"cpp\",\"$lib_version\":\"0.9\",\"k\":\"v\"},\"time\":1000005,"
              "\"type\":\"track\"}]");
}

// After TrackSignup the distinct id becomes u1, and the earlier id appears once as original_id.
// Later records carry $is_login_id. Profile records have no event and no $lib properties,
// ProfileAppend wraps one value in a list, and TrackInstallation adds an empty
// $ios_install_source.
TEST_F(UtcZone, SignupAndProfileRecords) {
    auto log = std::make_shared<testsupport::SendLog>();
    ASSERT_TRUE(Sdk::InitWithSender("", std::make_unique<testsupport::ScriptedSender>(log), "anon", false));
    EXPECT_TRUE(Sdk::TrackSignup("u1"));
    EXPECT_TRUE(Sdk::Track("After", PropertiesNode()));
    EXPECT_TRUE(Sdk::ProfileSetOnce("first", std::string("x")));
    EXPECT_TRUE(Sdk::ProfileIncrement("count", int64_t{3}));
    EXPECT_TRUE(Sdk::ProfileAppend("tags", "t"));
    EXPECT_TRUE(Sdk::TrackInstallation("Act", PropertiesNode()));
    ASSERT_TRUE(Sdk::Flush());
    Sdk::Shutdown();
    ASSERT_EQ(log->batches.size(), 1u);
    const std::string b =
        std::regex_replace(std::regex_replace(log->batches[0], std::regex("\"_track_id\":[0-9]+"), "\"_track_id\":ID"),
                           std::regex("\"time\":[0-9]+"), "\"time\":T");
    const std::string lib = "\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":\"code\",\"$lib_version\":\"0.9\"}";
    EXPECT_EQ(b,
              "[{\"_track_id\":ID,\"distinct_id\":\"u1\",\"event\":\"$SignUp\"," + lib +
                  ",\"original_id\":\"anon\",\"properties\":{\"$lib\":\"cpp\",\"$lib_version\":\"0.9\"},"
                  "\"time\":T,\"type\":\"track_signup\"},"
                  "{\"_track_id\":ID,\"distinct_id\":\"u1\",\"event\":\"After\"," +
                  lib +
                  ",\"properties\":{\"$is_login_id\":true,\"$lib\":\"cpp\",\"$lib_version\":\"0.9\"},"
                  "\"time\":T,\"type\":\"track\"},"
                  "{\"_track_id\":ID,\"distinct_id\":\"u1\"," +
                  lib +
                  ",\"properties\":{\"$is_login_id\":true,\"first\":\"x\"},\"time\":T,\"type\":\"profile_set_once\"},"
                  "{\"_track_id\":ID,\"distinct_id\":\"u1\"," +
                  lib +
                  ",\"properties\":{\"$is_login_id\":true,\"count\":3},\"time\":T,\"type\":\"profile_increment\"},"
                  "{\"_track_id\":ID,\"distinct_id\":\"u1\"," +
                  lib +
                  ",\"properties\":{\"$is_login_id\":true,\"tags\":[\"t\"]},\"time\":T,\"type\":\"profile_append\"},"
                  "{\"_track_id\":ID,\"distinct_id\":\"u1\",\"event\":\"Act\"," +
                  lib +
                  ",\"properties\":{\"$ios_install_source\":\"\",\"$is_login_id\":true,\"$lib\":\"cpp\","
                  "\"$lib_version\":\"0.9\"},\"time\":T,\"type\":\"track\"}]");
}

// The id joins three parts: the first argument mod 99 as two digits, the second mod 999 as three
// digits, and the last four digits of the milliseconds. So 1, 2 and ...5678 give "01" "002"
// "5678", read as 10025678.
TEST(CollectorTrackId, ComposedFromTwoThreeAndFourDigits) {
    EXPECT_EQ(ComposeTrackId(0, 0, 1700000001234), 1234);  // "00" "000" "1234": leading zeros vanish
    EXPECT_EQ(ComposeTrackId(98, 998, 1700000009999), 989989999);
    EXPECT_EQ(ComposeTrackId(99, 999, 1700000000042), 42);  // 99 % 99 and 999 % 999 wrap to zero
    EXPECT_EQ(ComposeTrackId(1, 2, 1700000005678), 10025678);
    // A thousand fresh ids all stay within nine decimal digits.
    for (int i = 0; i < 1000; ++i) {
        const int64_t id = NewTrackId();
        ASSERT_GE(id, 0);
        ASSERT_LE(id, 999999999);
    }
}
