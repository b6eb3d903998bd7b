// Required-field errors of every event operation, enumeration texts,
// context properties and the A/B rule, and the catalogue events at the
// endpoint.
#include <gtest/gtest.h>

#include <functional>

#include "analytics/tracker/SystemContext.h"
#include "analytics/tracker/TvException.h"
#include "TrackerFixture.h"

using namespace tarvo::tracking;
using testsupport::TrackerFixture;

namespace {

// The message and function of the TvException `call` raises ("" when none).
std::pair<std::string, std::string> Raised(const std::function<void()>& call) {
    // Only TvException is caught, so any other exception type escapes into the test and fails it
    // there. A call that returns normally gives the pair ("", ""), which is why an expected empty
    // message in the tables means "raised nothing".
    try {
        call();
    } catch (const TvException& e) {
        return {e.what(), e.function()};
    }
    return {"", ""};
}

// A payment that passes trackPayment's checks: it is sent as-is at the endpoint test, and each
// payment row of the table starts from it and breaks one field, so the error seen is that field's
// alone.
TvEventPayment GoodPayment() {
    TvEventPayment p;
    p.orderId = "o1";
    p.currency = TvCurrency::USD;
    p.paidPlatform = TvPaidPlatform::PayPal;
    p.result = TvResult::Success;
    p.paidAmount = 9.5f;
    p.originalAmount = 10.0f;
    return p;
}

// An order that passes trackOrder's checks, with 8 paid out of 10. The table breaks one field per
// row. The endpoint test sends it unchanged and expects no tv_cur_paid_amount in its properties.
TvEventOrder GoodOrder() {
    TvEventOrder o;
    o.suitId = "s1";
    o.currency = TvCurrency::CNY;
    o.originalAmount = 10.0f;
    o.paidAmount = 8.0f;
    return o;
}

}  // namespace

// Each row holds a label, the call, the expected message and the function the exception names. The
// rows naming "toString" or "userType" show that an out-of-range enumeration value is raised by
// the converter, after the operation's own empty-field checks passed.
TEST(TrackerCatalogue, RequiredFieldsAndRangesRaiseTheirTexts) {
    TvTrackerImpl t(TrackerConfig{});  // checks run before anything is queued
    using Case = std::tuple<const char*, std::function<void()>, const char*, const char*>;
    // One case a line, so the table reads as one.
    // clang-format off
    const std::vector<Case> cases = {
        {"click name", [&] { t.trackClick(TvEventClick{}, nullptr); }, "tvEventClick.name is empty", "trackClick"},
        {"click type", [&] { TvEventClick e; e.name = "n"; e.clickType = ClickType(5); t.trackClick(e, nullptr); },
         "Unknown ClickType [5]!", "toString"},
        {"view name", [&] { t.trackView(TvEventView{}, nullptr); }, "tvEventView.name is empty", "trackView"},
        {"task name", [&] { t.trackTask(TvEventTask{}, nullptr); }, "tvEventTask.name is empty", "trackTask"},
        {"cashier", [&] { t.trackCashier(TvEventCashier{}, nullptr); }, "tvEventCashier.tv_cashier_name is empty",
         "trackCashier"},
        {"share result", [&] { TvEventShare e; e.result = TvResult(4); t.trackShare(e, nullptr); },
         "Unknown task result [4]!", "toString"},
        {"file aname", [&] { t.trackFile(TvEventFile{}, nullptr); }, "tvEventFile.aname is empty", "trackFile"},
        {"file io", [&] { TvEventFile e; e.aname = "a"; e.direction = TvFileIo(2); t.trackFile(e, nullptr); },
         "the io type is invalid", "toString"},
        {"order suit", [&] { TvEventOrder o = GoodOrder(); o.suitId = ""; t.trackOrder(o, nullptr); },
         "tvEventOrder.tvSuitId is empty", "trackOrder"},
        {"order currency", [&] { TvEventOrder o = GoodOrder(); o.currency.reset(); t.trackOrder(o, nullptr); },
         "tvEventOrder.tvCurrency is nullptr", "trackOrder"},
        {"order amount", [&] { TvEventOrder o = GoodOrder(); o.originalAmount = 0; t.trackOrder(o, nullptr); },
         "tvEventOrder.originalAmount is less than zero", "trackOrder"},
        {"order paid", [&] { TvEventOrder o = GoodOrder(); o.paidAmount = 0; t.trackOrder(o, nullptr); },
         "tvEventOrder.paidAmount is less than zero", "trackOrder"},
        {"order currency range", [&] { TvEventOrder o = GoodOrder(); o.currency = TvCurrency(11); t.trackOrder(o, nullptr); },
         "Unknown currency [11]!", "toString"},
        {"payment order", [&] { TvEventPayment p = GoodPayment(); p.orderId = ""; t.trackPayment(p, nullptr); },
         "tvEventPayment.tvOrderId is empty", "trackPayment"},
        {"payment paid", [&] { TvEventPayment p = GoodPayment(); p.paidAmount = -1; t.trackPayment(p, nullptr); },
         "paidAmount = -1.000000 is invalid", "trackPayment"},
        {"payment original", [&] { TvEventPayment p = GoodPayment(); p.originalAmount = -2.5f; t.trackPayment(p, nullptr); },
         "originalAmount = -2.500000 is invalid", "trackPayment"},
        {"payment cancelled", [&] { TvEventPayment p = GoodPayment(); p.result = TvResult::Cancelled; t.trackPayment(p, nullptr); },
         "tvEventPayment.result is invalid", "trackPayment"},
        {"payment no result", [&] { TvEventPayment p = GoodPayment(); p.result.reset(); t.trackPayment(p, nullptr); },
         "tvEventPayment.result is invalid", "trackPayment"},
        {"payment platform", [&] { TvEventPayment p = GoodPayment(); p.paidPlatform = TvPaidPlatform(10); t.trackPayment(p, nullptr); },
         "Unknown paid platform [10]!", "toString"},
        {"payment iap", [&] { TvEventPayment p = GoodPayment(); p.iapType = TvIapType(0); t.trackPayment(p, nullptr); },
         "Unknown tvIapType [0]!", "toString"},
        {"update op", [&] { TvEventUpdate u; u.operation = TvUpdateOp(5); t.trackUpdate(u, nullptr); },
         "Unknown TvUpdateOp [5]!", "toString"},
        {"update no result", [&] { TvEventUpdate u; u.operation = TvUpdateOp::DownloadEnd; u.elapsed = 1.0f; t.trackUpdate(u, nullptr); },
         "Unknown updateResultInfo info", "trackUpdate"},
        {"update no elapsed", [&] { TvEventUpdate u; u.operation = TvUpdateOp::DownloadEnd; u.result = TvUpdateResult::Success; t.trackUpdate(u, nullptr); },
         "invalid elapsed info", "trackUpdate"},
        {"update result range", [&] { TvEventUpdate u; u.result = TvUpdateResult(6); t.trackUpdate(u, nullptr); },
         "Unknown TvUpdateResult [6]!", "toString"},
        {"notification null", [&] { t.trackAppOpenNotification(nullptr, nullptr); }, "&appOpenNotification is nullptr",
         "trackAppOpenNotification"},
        {"notification plan id first", [&] { AppOpenNotification n; t.trackAppOpenNotification(&n, nullptr); },
         "planID is emptry", "trackAppOpenNotification"},
        {"notification plan type", [&] { AppOpenNotification n; n.planId = "p"; t.trackAppOpenNotification(&n, nullptr); },
         "planType is emptry", "trackAppOpenNotification"},
        {"notification title", [&] { AppOpenNotification n; n.planId = "p"; n.planType = "t"; t.trackAppOpenNotification(&n, nullptr); },
         "msgTitle is emptry", "trackAppOpenNotification"},
        {"login user type", [&] { TvUserInfo u; u.userType = TvUserType(12); t.trackLogin(u, true, "", nullptr); },
         "Unknown user type [12]!", "userType"},
    };
    // clang-format on
    for (const auto& [what, call, message, function] : cases) {
        // Message and function are compared separately, so the right text raised from the wrong
        // place still fails, and the label says which row.
        const auto [m, f] = Raised(call);
        EXPECT_EQ(m, message) << what;
        EXPECT_EQ(f, function) << what;
    }
    // All the rows raised, and none of them left a record behind in the tracker's queue.
    EXPECT_EQ(t.pendingCount(), 0);

    // Only the file name part and a positive line are checked, not a particular line, so edits
    // inside TvTrackerImpl.cpp do not break this.
    try {
        t.trackView(TvEventView{}, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const TvException& e) {  // the raising place is recorded
        EXPECT_NE(e.file().find("TvTrackerImpl.cpp"), std::string::npos) << e.file();
        EXPECT_GT(e.line(), 0);
    }
}

// Edition 0 and 1 have texts and 2 raises. User types come out in lower case while the other
// enumerations keep their enumerator spelling. ClickType(-1) shows a negative value is out of
// range as well.
TEST(TrackerCatalogue, EnumerationTexts) {
    EXPECT_EQ(EditionText(0), "china");
    EXPECT_EQ(EditionText(1), "overseas");
    EXPECT_EQ(Raised([] { (void)EditionText(2); }).first, "Unknown edition [2]!");
    EXPECT_EQ(ToString(TvResult::Unknown), "Unknown");
    EXPECT_EQ(ToString(ClickType::Others), "Others");
    EXPECT_EQ(ToString(TvUserType::TarvoUserId), "tarvouserid");
    EXPECT_EQ(ToString(TvUserType::Facebook), "facebook");
    EXPECT_EQ(ToString(TvFileIo::Output), "Output");
    EXPECT_EQ(ToString(TvCurrency::GBP), "GBP");
    EXPECT_EQ(ToString(TvPaidPlatform::ChinaUnionPay), "ChinaUnionPay");
    EXPECT_EQ(ToString(TvIapType::Consumable), "Consumable");
    EXPECT_EQ(ToString(TvIapType::NonRenewable), "NonRenewable");
    EXPECT_EQ(ToString(TvUpdateOp::UpgrateEnd), "UpgrateEnd");
    EXPECT_EQ(ToString(TvUpdateResult::Updateable), "Updateable");
    EXPECT_EQ(Raised([] { (void)ToString(ClickType(-1)); }).first, "Unknown ClickType [-1]!");
}

// One value is registered for types 3 and 4 and shared between them. A second registration of the
// same name raises even for a type it did not have yet.
TEST(TrackerContextProperties, RegistrationRules) {
    TvContextProperties c;
    c.setProperty({3, 4}, "tvc_ab", "IN");
    EXPECT_EQ(c.getEventProperties(3).size(), 1u);
    EXPECT_EQ(c.getEventProperties(4)[0].value, c.getEventProperties(3)[0].value);  // one shared copy
    EXPECT_EQ(Raised([&] { c.setProperty({5}, "tvc_ab", "A"); }),
              std::make_pair(std::string("Property[tvc_ab] already exist!"), std::string("setProperty")));
    EXPECT_EQ(Raised([&] {
                  // Types are taken in list order: 1 is registered, 15 lies outside the event-type
                  // range and raises, and 2 is never reached, as the next two checks show.
                  c.setProperty({1, 15, 2}, "late", "v");
              }),
              std::make_pair(std::string("TvEvent[15] overflow!"), std::string("setProperty")));
    EXPECT_EQ(c.getEventProperties(1).size(), 1u);  // the earlier type's entry stays
    EXPECT_EQ(c.getEventProperties(2).size(), 0u);
    // Reading an out-of-range type raises too, naming getEventProperties instead of setProperty.
    EXPECT_EQ(Raised([&] { (void)c.getEventProperties(15); }),
              std::make_pair(std::string("TvEvent[15] overflow!"), std::string("getEventProperties")));

    // Time properties come out as local time, so the zone must be UTC for the expected texts. On a
    // Windows system not set to UTC the test stops with the reason.
    const testsupport::UtcTimeZone utc;
    ASSERT_TRUE(utc.ok()) << utc.why();
    TvContextProperties kinds;
    kinds.setBooleanProperty({0}, "b", true);
    // 86400 is read as seconds: one day after the epoch, "1970-01-02 00:00:00.000".
    kinds.setTimeProperty({0}, "secs", 86400);
    // The same setter reads this larger number as milliseconds, giving "1975-01-01 06:24:00.123"
    // with the last three digits as the fraction.
    kinds.setTimeProperty({0}, "millis", 157789440123);
    kinds.setNumberProperty({0}, "n", 1234567.0);
    kinds.setListProperty({0}, "l", {"x"});
    // The control byte makes the value rejected, so "bad" is missing from the JSON below while
    // registration itself did not raise.
    kinds.setProperty({0}, "bad", "a\x01");
    usage_analytics::PropertiesNode p;
    kinds.ApplyTo(0, p);
    // Keys come out sorted (b, l, millis, n, secs). The number 1234567.0 prints with six
    // significant digits as 1.23457e+06.
    EXPECT_EQ(p.ToJson(),
              "{\"b\":true,\"l\":[\"x\"],\"millis\":\"1975-01-01 06:24:00.123\",\"n\":1.23457e+06,"
              "\"secs\":\"1970-01-02 00:00:00.000\"}");
}

// The rule, read from the rows: one to three characters, the first A to Z, the rest A to Z or 0 to
// 9. A bad non-empty value raises with the specific reason instead of returning false.
TEST(TrackerContextProperties, AbValueRule) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"IN", ""},
        {"A", ""},
        {"A1B", ""},
        {"Z99", ""},
        {"ABCD", "value's length is great than 3."},
        {"in", "First char is not in A to Z"},
        {"1A", "First char is not in A to Z"},
        {"Ab", "second char is not in A to Z and 0 to 9"},
        {"A-", "second char is not in A to Z and 0 to 9"},
        {"AB_", "third char is not in A to Z and 0 to 9"},
    };
    for (const auto& [value, error] : cases) {
        bool valid = false;
        const auto raised = Raised([&] { valid = isValidABValue(value); });
        EXPECT_EQ(raised.first, error) << value;
        // The return value is checked only for the valid rows. For the others the raising function
        // must be isValidABValue itself.
        if (error.empty()) EXPECT_TRUE(valid) << value;
        else EXPECT_EQ(raised.second, "isValidABValue");
    }
    // An empty value is rejected by returning false, without raising.
    EXPECT_FALSE(isValidABValue(""));
}

// Bitness picks between names: 5.2 gives XP64 when 64-bit and otherwise Server 2003, with " R2"
// only from the r2 flag. For 6.1 and 6.2 the 32-bit form gets "-32", while 6.0 marks 64-bit with
// "64". 10.0 turns into "11" from build 22000 on. Unlisted minors such as 5.3, 6.4 and 10.1 get a
// "+". An unknown major prints as major.minor.build.
TEST(TrackerSystemContext, WindowsVersionNames) {
    const struct {
        uint32_t major, minor, build;
        bool is64, r2;
        const char* name;
    } cases[] = {
        {4, 0, 1381, false, false, "XP-"},
        {5, 0, 2195, false, false, "2K"},
        {5, 1, 2600, false, false, "XP"},
        {5, 2, 3790, true, false, "XP64"},
        {5, 2, 3790, false, true, "Server 2003 R2"},
        {5, 2, 3790, false, false, "Server 2003"},
        {5, 3, 0, false, false, "XP+"},
        {6, 0, 6002, true, false, "Vista64"},
        {6, 0, 6002, false, false, "Vista"},
        {6, 1, 7601, true, false, "7"},
        {6, 1, 7601, false, false, "7-32"},
        {6, 2, 9200, true, false, "8"},
        {6, 2, 9200, false, false, "8-32"},
        {6, 3, 9600, false, false, "8.1"},
        {6, 4, 0, false, false, "8.1+"},
        {10, 0, 19045, true, false, "10"},
        {10, 0, 21999, false, false, "10"},
        {10, 0, 22000, true, false, "11"},
        {10, 0, 0x10000 + 19045, true, false, "10"},  // only the build's low 16 bits count
        {10, 1, 0, true, false, "11+"},
        {7, 2, 345, true, false, "7.2.345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsVersionName(c.major, c.minor, c.build, c.is64, c.r2), c.name)
            << c.major << "." << c.minor << "." << c.build;
    // Ties the version name to the user agent: 10.0.19045 64-bit becomes "Windows 10" with Win64.
    EXPECT_EQ(BuildUserAgent({"Windows", WindowsVersionName(10, 0, 19045, true, false)}, true),
              "Mozilla/5.0(Windows 10; Win64;)");
}

// The agent is "Mozilla/5.0(" then family, a space and version, then "; " and the bitness word,
// then ";)". Windows uses Win64 or Win32, and 64-bit Linux uses Linux64.
TEST(TrackerSystemContext, UserAgentAndLocale) {
    EXPECT_EQ(BuildUserAgent({"Windows", "10"}, true), "Mozilla/5.0(Windows 10; Win64;)");
    EXPECT_EQ(BuildUserAgent({"Windows", "7-32"}, false), "Mozilla/5.0(Windows 7-32; Win32;)");
    EXPECT_EQ(BuildUserAgent({"Linux", "Debian 12"}, true), "Mozilla/5.0(Linux Debian 12; Linux64;)");

    // A configured value containing '_' wins, even "x_" with an empty country. "fr" and "" have
    // none, so the system value is used, with its '-' turned into '_' and only the first two parts
    // kept (de-AT-x gives de_AT). A system value without a country, such as "en", yields all three
    // empty.
    const struct {
        const char* configured;
        const char* system;
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"en_US", "zh-CN", "en_US", "en", "US"},
        {"", "zh-CN", "zh_CN", "zh", "CN"},
        {"", "de-AT-x", "de_AT", "de", "AT"},
        {"", "en", "", "", ""},
        {"", "", "", "", ""},
        {"fr", "pt-BR", "pt_BR", "pt", "BR"},
        {"x_", "", "x_", "x", ""},
    };
    for (const auto& c : cases) {
        const LocaleParts parts = ResolveLocale(c.configured, c.system);
        EXPECT_EQ(parts.locale, c.locale) << c.configured << "/" << c.system;
        EXPECT_EQ(parts.language, c.language) << c.configured << "/" << c.system;
        EXPECT_EQ(parts.country, c.country) << c.configured << "/" << c.system;
    }
}

// Traces the sending rule. The activity alone writes ten profile records and sends at once. The
// next three events stay queued until the update makes four. The uninstall arrives with nothing
// pending and rides out with the payment's flush at shutdown.
TEST_F(TrackerFixture, CatalogueEventsReachTheEndpoint) {
    {
        auto tracker = StartTracker();
        tracker->trackActivity(nullptr);  // ten profile records: sends at once
        EXPECT_EQ(tracker->pendingCount(), 0);
        TvEventFile file;
        file.aname = "convert";
        file.direction = TvFileIo::Output;
        file.result = TvResult::Unknown;
        file.size = 0;
        file.width = 1920;
        tracker->trackFile(file, nullptr);
        tracker->trackOrder(GoodOrder(), nullptr);
        TvEventUpdate update;
        update.operation = TvUpdateOp::UpgrateEnd;
        update.result = TvUpdateResult::Success;
        update.elapsed = 2.5f;
        tracker->trackUpdate(update, nullptr);  // four pending: sends
        EXPECT_EQ(tracker->pendingCount(), 0);
        tracker->trackUninstall("too slow", nullptr);  // nothing pending: waits for the payment's flush
        tracker->trackPayment(GoodPayment(), nullptr);
        // The payment raised the stored VIP level to 1. The payment's four profile records are
        // counted below.
        EXPECT_EQ(tracker->identity().vipLevel, 1);
    }
    // Records are keyed by event name, so a later record of the same event would replace an
    // earlier one. Everything whose type is not "track" counts as a profile record.
    const auto records = server.Accepted();
    std::map<std::string, testjson::Value> byEvent;
    int profiles = 0;
    for (const auto& r : records) {
        if (r.Str("type") == "track") byEvent[r.Str("event")] = r;
        else ++profiles;
    }
    EXPECT_EQ(profiles, 14);  // 10 for the activity, 4 for the payment
    const testjson::Value* a = byEvent["TvEventActivity"].Get("properties");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Str("$ios_install_source"), "android_id=123##imei=1234##mac=123");
    // rfind with position 0 succeeds only at the start, making this a prefix test on the agent
    // text.
    EXPECT_EQ(a->Str("$user_agent").rfind("Mozilla/5.0(" + testsupport::Target().osFamily + " ", 0), 0u);
    const testjson::Value* f = byEvent["TvEventFile"].Get("properties");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Str("tv_io"), "Output");
    // Unknown result and zero size are left out, while the width 1920 is kept, so these two values
    // count as unset.
    EXPECT_EQ(f->Get("tv_result"), nullptr);
    EXPECT_EQ(f->Get("tv_size"), nullptr);
    EXPECT_EQ(f->Get("tv_width")->number, 1920);
    const testjson::Value* o = byEvent["TvEventOrder"].Get("properties");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Str("tv_currency"), "CNY");
    EXPECT_EQ(o->Get("tv_cur_paid_amount"), nullptr);
    const testjson::Value* u = byEvent["TvEventUpdate"].Get("properties");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Str("tv_update_op"), "UpgrateEnd");
    EXPECT_EQ(u->Get("tv_elapsed")->number, 2.5);
    // The first run of this data folder marks events as first-time.
    EXPECT_TRUE(u->Get("$is_first_time")->boolean);
    const testjson::Value* p = byEvent["TvEventPayment"].Get("properties");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Str("tv_paid_platform"), "PayPal");
    EXPECT_EQ(p->Get("tv_paid_amount")->number, 9.5);
    ASSERT_NE(byEvent["TvEventUninstall"].Get("properties"), nullptr);
    EXPECT_EQ(byEvent["TvEventUninstall"].Get("properties")->Str("tv_uninstall_reason"), "too slow");
}
