// The identity file across runs, the identity path, distinct ids, and the
// login identity change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "analytics/collector/Sdk.h"
#include "analytics/tracker/DistinctId.h"
#include "analytics/tracker/Identity.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "TrackerFixture.h"

using namespace tarvo::tracking;
using testsupport::TrackerFixture;

namespace {

// Reads one key through the platform's profile-string call. The "<missing>" default tells an
// absent key apart from a stored empty value, which the first-run test relies on for UserId.
std::string Ini(const std::string& file, const char* section, const char* key) {
    return platform::WideToUtf8(platform::GetPrivateProfileString(
        platform::Utf8ToWide(section), platform::Utf8ToWide(key), L"<missing>", 128, platform::Utf8ToWide(file)));
}

// Writes into the Base section. ASSERT_TRUE inside a void helper only returns from the helper, and
// the calling test goes on, marked failed.
void SetIni(const std::string& file, const char* key, const std::string& value) {
    ASSERT_TRUE(platform::WritePrivateProfileString(L"Base", platform::Utf8ToWide(key), platform::Utf8ToWide(value),
                                                    platform::Utf8ToWide(file)));
}

// Upper-case hexadecimal in 8-4-4-4-12 groups. regex_match needs the whole string to fit, so
// braces or lower case fail.
const std::regex kGuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

}  // namespace

// Before any login DistinctId and PrimaryDistinctId are the same GUID, UserId is empty, level 0,
// and isLogined "NG". The UninstallInfo section copies the configuration, and the log file sits in
// the same folder.
TEST_F(TrackerFixture, FirstRunCreatesTheIdentityFile) {
    { auto tracker = StartTracker(); }
    const std::string file = IdentityFile();
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string id = Ini(file, "Base", "DistinctId");
    EXPECT_TRUE(std::regex_match(id, kGuid)) << id;
    EXPECT_EQ(Ini(file, "Base", "PrimaryDistinctId"), id);
    EXPECT_EQ(Ini(file, "Base", "UserId"), "");
    EXPECT_EQ(Ini(file, "Base", "UserVipLevel"), "0");
    EXPECT_EQ(Ini(file, "Base", "URL"), server.CollectUrl());
    EXPECT_EQ(Ini(file, "Base", "isLogined"), "NG");
    EXPECT_EQ(Ini(file, "UninstallInfo", "AppStore"), "installer.exe");
    EXPECT_EQ(Ini(file, "UninstallInfo", "AppName"), "ZXZaduvEzerir.downloader");
    EXPECT_EQ(Ini(file, "UninstallInfo", "AppVersion"), "1.7.9");
    EXPECT_TRUE(std::filesystem::exists(AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSLog.txt"));
}

// The id survives a restart with the same URL. A login replaces it with the user id and persists
// "OK". Changing the URL drops the login and returns to the primary id.
TEST_F(TrackerFixture, SameUrlKeepsTheIdAndAnotherUrlResetsIt) {
    std::string first;
    {
        auto tracker = StartTracker();
        first = tracker->identity().distinctId;
    }
    {
        auto tracker = StartTracker();
        EXPECT_EQ(tracker->identity().distinctId, first);
        TvUserInfo user;
        user.userId = "u-42";
        tracker->trackLogin(user, true, "", nullptr);
        EXPECT_EQ(tracker->identity().distinctId, "u-42");
    }
    EXPECT_EQ(Ini(IdentityFile(), "Base", "isLogined"), "OK");
    {
        auto tracker = StartTracker();  // same URL: still logged in
        EXPECT_TRUE(tracker->identity().isLogined);
        EXPECT_EQ(tracker->identity().userId, "u-42");
        // The collector's global id follows the tracker's restored identity.
        EXPECT_EQ(usage_analytics::Sdk::CurrentDistinctId(), "u-42");
    }
    TrackerConfig other = InstallerConfig();
    // Nothing is tracked in this run, so only the URL text matters: it differs from the stored
    // one.
    other.serverUrl = "http://127.0.0.1:1/collect?project=pc";
    {
        TvTrackerImpl tracker(other);
        tracker.init();
        EXPECT_FALSE(tracker.identity().isLogined);
        EXPECT_EQ(tracker.identity().userId, "");
        EXPECT_EQ(tracker.identity().distinctId, first);  // back to the primary id
    }
    EXPECT_EQ(Ini(IdentityFile(), "Base", "URL"), other.serverUrl);
    EXPECT_EQ(Ini(IdentityFile(), "Base", "isLogined"), "NG");
}

// LoadIdentity is driven directly, with only the file path set. Only the exact text "OK" counts as
// logged in, so "ok" and "Ok" load as logged out.
TEST_F(TrackerFixture, LoginStateNeedsExactlyOK) {
    { auto tracker = StartTracker(); }
    SetIni(IdentityFile(), "UserId", "u1");
    for (const auto& [text, loggedIn] : {std::pair<std::string, bool>{"ok", false}, {"Ok", false}, {"OK", true}}) {
        SetIni(IdentityFile(), "isLogined", text);
        Identity identity;
        identity.paths.identityFile = IdentityFile();
        LoadIdentity(identity);
        EXPECT_EQ(identity.isLogined, loggedIn) << text;
    }
}

// Record 0 is the pending task, sent together with the login. The login goes out under the
// anonymous id, and $SignUp links the new user id back to it through original_id.
TEST_F(TrackerFixture, LoginOfANewUserQueuesLoginThenSignUp) {
    std::string anonymous;
    {
        auto tracker = StartTracker();
        anonymous = tracker->identity().distinctId;
        TvEventTask task;
        task.name = "t";
        tracker->trackTask(task, nullptr);  // something pending, so the login sends
        TvUserInfo user;
        user.userId = "u7";
        user.userType = TvUserType::Email;
        user.vipLevel = 3;
        tracker->trackLogin(user, true, "", nullptr);
        EXPECT_EQ(tracker->pendingCount(), 0);
    }
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Str("event"), "TvEventLogin");
    EXPECT_EQ(records[1].Str("distinct_id"), anonymous);
    EXPECT_EQ(records[1].Get("properties")->Str("tv_type"), "email");
    EXPECT_EQ(records[1].Get("properties")->Str("tv_result"), "Success");
    EXPECT_EQ(records[1].Get("properties")->Str("tv_login_id"), "u7");
    EXPECT_EQ(records[2].Str("event"), "$SignUp");
    EXPECT_EQ(records[2].Str("type"), "track_signup");
    EXPECT_EQ(records[2].Str("distinct_id"), "u7");
    EXPECT_EQ(records[2].Str("original_id"), anonymous);
    EXPECT_EQ(Ini(IdentityFile(), "Base", "DistinctId"), "u7");
    EXPECT_EQ(Ini(IdentityFile(), "Base", "UserId"), "u7");
    EXPECT_EQ(Ini(IdentityFile(), "Base", "UserVipLevel"), "3");
    EXPECT_EQ(Ini(IdentityFile(), "Base", "isLogined"), "OK");
}

// Without Set.ini beside the program, the file falls back into the data folder's analytics
// directory, which is created.
TEST(TrackerIdentityPath, SetIniBesideTheProgramNamesTheFile) {
    testsupport::TempFolder program;
    const testsupport::DataFolder data({"App"});
    const std::wstring folder = platform::Utf8ToWide(program.path());

    IdentityPaths fallback = ResolveIdentityPath("App", folder);
    EXPECT_EQ(fallback.analyticsDirectory, data.AnalyticsDir("App"));
    EXPECT_EQ(fallback.identityFile, data.AnalyticsDir("App") + "App_TVSConfigure.ini");
    EXPECT_TRUE(std::filesystem::is_directory(fallback.analyticsDirectory));

    // Mixed separators are accepted and rewritten with the target's separator. The directory chain
    // deep/er is created.
    const std::string target = program.path() + "\\deep\\er/id.ini";  // either separator
    std::ofstream(program.File("Set.ini")) << "[Install]\nTVAnalyticsIni=" << target << "\n";
    IdentityPaths configured = ResolveIdentityPath("App", folder);
    const std::string sep(1, static_cast<char>(platform::kPathSeparator));  // the target's own
    EXPECT_EQ(configured.identityFile, program.path() + sep + "deep" + sep + "er" + sep + "id.ini");
    EXPECT_EQ(configured.analyticsDirectory, program.path() + sep + "deep" + sep + "er" + sep);
    EXPECT_TRUE(std::filesystem::is_directory(program.path() + "/deep/er"));

    // A value with no folder part leaves the fallback in place.
    std::ofstream(program.File("Set.ini")) << "[Install]\nTVAnalyticsIni=bare.ini\n";  // no folder: ignored
    EXPECT_EQ(ResolveIdentityPath("App", folder).identityFile, fallback.identityFile);
}

// FormatGuid writes upper-case, zero-padded fields: 0x0607 keeps its leading zero as "0607".
TEST(TrackerDistinctId, GuidFormAndFallbackAfterTenFailures) {
    platform::Guid g;
    g.data1 = 0x0a1b2c3d;
    g.data2 = 0x4e5f;
    g.data3 = 0x0607;
    const uint8_t tail[8] = {0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67};
    std::copy(tail, tail + 8, g.data4);
    EXPECT_EQ(FormatGuid(g), "0A1B2C3D-4E5F-0607-89AB-CDEF01234567");
    EXPECT_TRUE(std::regex_match(NewDistinctId(), kGuid));

    int calls = 0;
    // The generator is retried until it reports success. Succeeding on the tenth call still yields
    // its GUID.
    const std::string afterNine = NewDistinctId([&](platform::Guid& out) {
        out = g;
        return ++calls == 10;  // nine failures, then success
    });
    EXPECT_EQ(afterNine, "0A1B2C3D-4E5F-0607-89AB-CDEF01234567");
    calls = 0;
    // The comma expression counts the call and returns false. After exactly ten failures a
    // lower-case fallback is built, with version digit 4 and variant 8 to b. Two fallbacks differ.
    const std::string fallback = NewDistinctId([&](platform::Guid&) { return ++calls, false; });
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(std::regex_match(fallback, std::regex("[0-9a-f]+-[0-9a-f]+-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]+")))
        << fallback;
    EXPECT_NE(NewDistinctId([](platform::Guid&) { return false; }), fallback);
}
