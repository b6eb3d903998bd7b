// The tracker's installer events, presets and sending policy, observed at
// the real loopback endpoint.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "analytics/collector/Sdk.h"
#include "analytics/tracker/TvException.h"
#include "analytics/tracker/TvTrackerWrapper.h"
#include "TrackerFixture.h"

using namespace tarvo::tracking;
using testsupport::TrackerFixture;

namespace {

// Registers tvc_ab_<type> for every type, each only on its own type. Tracking a task must then
// carry only the task's entry (tvc_ab_7 in the task test).
TvContextProperties AbGroup() {
    TvContextProperties context;
    for (int type = 0; type < kEventTypeCount; ++type)
        context.setProperty({type}, "tvc_ab_" + std::to_string(type), "X");
    return context;
}

// A context holding just tvc_ab "IN", on the one given type.
TvContextProperties InstallerContext(int type) {
    TvContextProperties context;
    context.setProperty({type}, "tvc_ab", "IN");
    return context;
}

TvEventClick InstallClick() {
    TvEventClick click;
    click.name = "立即安装";
    click.clickType = ClickType::Button;
    return click;
}

}  // namespace

// Keys are in byte order: '$' sorts before letters, and "tv_" before "tvc_" because '_' is below
// 'c'.
TEST_F(TrackerFixture, InstallerClickCarriesThePresetsInByteOrder) {
    {
        auto tracker = StartTracker();
        const TvContextProperties context = InstallerContext(kClick);
        tracker->trackClick(InstallClick(), &context);
    }
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 1u);
    const testjson::Value& r = records[0];
    EXPECT_EQ(r.Str("type"), "track");
    EXPECT_EQ(r.Str("event"), "TvEventClick");
    const testjson::Value* p = r.Get("properties");
    ASSERT_NE(p, nullptr);
    const std::vector<std::string> expected{"$app_id",
                                            "$app_version",
                                            "$is_first_time",
                                            "$lib",
                                            "$lib_version",
                                            "$os",
                                            "$os_version",
                                            "$screen_height",
                                            "$screen_width",
                                            "tv_app_id",
                                            "tv_app_platform",
                                            "tv_app_store",
                                            "tv_click_type",
                                            "tv_dlapp_id",
                                            "tv_edition",
                                            "tv_l10n_country",
                                            "tv_l10n_language",
                                            "tv_l10n_locale",
                                            "tv_name",
                                            "tv_sdk",
                                            "tv_sdk_version",
                                            "tv_track_type",
                                            "tvc_ab"};
    EXPECT_EQ(p->Keys(), expected);
    EXPECT_EQ(p->Str("tv_click_type"), "Button");
    EXPECT_EQ(p->Str("tv_name"), "立即安装");
    EXPECT_EQ(p->Str("tvc_ab"), "IN");
    EXPECT_EQ(p->Str("$os"), testsupport::Target().osFamily);
    EXPECT_EQ(p->Str("tv_app_platform"), testsupport::Target().osFamily);
    EXPECT_EQ(p->Str("tv_app_id"), "ZXZaduvEzerir.downloader");
    EXPECT_EQ(p->Str("$app_version"), "1.7.9");
    EXPECT_EQ(p->Str("tv_edition"), "china");
    EXPECT_EQ(p->Str("tv_sdk"), "WindowsCPP");
    EXPECT_EQ(p->Str("tv_sdk_version"), "3.3.8");
    EXPECT_EQ(p->Str("tv_track_type"), "Client");
    EXPECT_EQ(p->Str("tv_l10n_locale"), machine.locale);
    EXPECT_EQ(p->Str("tv_l10n_language"), machine.language);
    EXPECT_EQ(p->Str("tv_l10n_country"), machine.country);
    // The expected values come from PinnedMachine, which fixes or reads them for the target.
    EXPECT_EQ(p->Get("$screen_width")->number, machine.screenWidth);  // on Linux 0: no display
    EXPECT_EQ(p->Get("$screen_height")->number, machine.screenHeight);
    EXPECT_TRUE(p->Get("$is_first_time")->boolean);
}

// Nothing counted here reaches the threshold, so no request goes out before shutdown. The
// destructor then sends all four records in one request. pendingCount() reads 8 here while the
// request carries 4 records.
TEST_F(TrackerFixture, ThreeClicksAndAViewWaitForShutdownAndGoInOneBatch) {
    {
        auto tracker = StartTracker();
        for (int i = 0; i < 3; ++i) tracker->trackClick(InstallClick(), nullptr);
        TvEventView view;
        view.name = "安装中";
        tracker->trackView(view, nullptr);
        EXPECT_EQ(tracker->pendingCount(), 8);
        EXPECT_TRUE(server.Requests().empty());
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Get("count")->number, 4);
}

// A crash sends at once only when the pending count is above zero. The first crash is queued; the
// task makes one pending; the second crash flushes all three in queue order.
TEST_F(TrackerFixture, CrashSendsAtOnceOnlyWhenSomethingIsPending) {
    auto tracker = StartTracker();
    tracker->trackCrash("崩溃");  // counter at 0: queued, not sent
    EXPECT_TRUE(server.Requests().empty());

    TvEventTask task;
    task.name = "崩溃退出";
    task.elapsed = 0.0f;
    task.result = TvResult::Success;
    tracker->trackTask(task, nullptr);
    EXPECT_EQ(tracker->pendingCount(), 1);
    tracker->trackCrash("崩溃");
    EXPECT_EQ(tracker->pendingCount(), 0);
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Str("event"), "AppCrashed");
    EXPECT_EQ(records[1].Str("event"), "TvEventTask");
    EXPECT_EQ(records[1].Get("properties")->Str("tv_task_result"), "Success");
    EXPECT_EQ(records[1].Get("properties")->Get("tv_task_elapsed")->number, 0);
    EXPECT_EQ(records[2].Str("event"), "AppCrashed");
    EXPECT_EQ(records[2].Get("properties")->Str("app_crashed_reason"), "崩溃");
    // The second crash record carries no $is_first_time property.
    EXPECT_EQ(records[2].Get("properties")->Get("$is_first_time"), nullptr);
}

// An Unknown result is left out of the properties, while elapsed, reason and name are kept.
TEST_F(TrackerFixture, TaskFieldsAndUnknownResult) {
    {
        auto tracker = StartTracker();
        TvEventTask task;
        task.name = "大包下载完毕";
        task.elapsed = 12.5f;
        task.result = TvResult::Unknown;
        task.reason = "why";
        const TvContextProperties context = AbGroup();  // only the task type's entry applies
        tracker->trackTask(task, &context);
    }
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 1u);
    const testjson::Value* p = records[0].Get("properties");
    EXPECT_EQ(p->Get("tv_task_result"), nullptr);
    EXPECT_EQ(p->Get("tv_task_elapsed")->number, 12.5);
    EXPECT_EQ(p->Str("tv_reason"), "why");
    EXPECT_EQ(p->Str("tv_task_name"), "大包下载完毕");
    EXPECT_EQ(p->Str("tvc_ab_7"), "X");
    EXPECT_EQ(p->Get("tvc_ab_3"), nullptr);
    EXPECT_EQ(p->Get("tv_aname"), nullptr);
}

// The wrapper catches each failure and prints "Failed to <operation>" on standard output. Nothing
// reaches the collector queue, and getLogger() stays null in this run.
TEST_F(TrackerFixture, WrapperSwallowsFailuresAndSaysSo) {
    auto impl = std::make_unique<TvTrackerImpl>(InstallerConfig());
    impl->init();
    TvTrackerWrapper wrapper(std::move(impl));
    testing::internal::CaptureStdout();
    wrapper.trackClick(TvEventClick{}, nullptr);
    TvEventClick odd = InstallClick();
    odd.clickType = static_cast<ClickType>(9);
    wrapper.trackClick(odd, nullptr);
    wrapper.trackTask(TvEventTask{}, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to trackClick\nFailed to trackClick\nFailed to trackTask\n");
    EXPECT_EQ(usage_analytics::Sdk::QueuedCount(), 0u);
    EXPECT_EQ(wrapper.getLogger(), nullptr);
}

// Each row empties one required field. init raises naming "init", and the collector stays
// uninitialised. Calls through a wrapper around that tracker do not raise, and no request reaches
// the server.
TEST_F(TrackerFixture, FailedInitialisationQueuesNothing) {
    TrackerConfig config = InstallerConfig();
    const struct {
        const char* field;
        std::string TrackerConfig::*member;
        const char* message;
    } cases[] = {
        {"app name", &TrackerConfig::appName, "appName is empty"},
        {"app version", &TrackerConfig::appVersion, "appVersion is empty"},
        {"app store", &TrackerConfig::appStore, "appStore is empty"},
    };
    for (const auto& c : cases) {
        TrackerConfig broken = config;
        // A pointer to member, so one loop clears a different string field of the copy each time.
        broken.*c.member = "";
        TvTrackerWrapper* view = nullptr;
        auto impl = std::make_unique<TvTrackerImpl>(broken);
        try {
            impl->init();
            ADD_FAILURE() << c.field;
        } catch (const TvException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.function(), "init");
        }
        TvTrackerWrapper wrapper(std::move(impl));
        view = &wrapper;
        view->trackClick(InstallClick(), nullptr);
        view->trackCrash("崩溃");
        EXPECT_FALSE(usage_analytics::Sdk::IsInitialized());
    }
    EXPECT_TRUE(server.Requests().empty());
}

// Three attempts answered 500 leave the records staged. The second run's crash finds nothing
// pending and is staged with them. The third run's view is a counted event, so shutdown sends all
// four in their original order.
TEST_F(TrackerFixture, UnsentRecordsAreStagedAndSentByTheNextRun) {
    ASSERT_TRUE(server.SetMode("status=500"));
    {
        auto tracker = StartTracker();
        tracker->trackClick(InstallClick(), nullptr);
        TvEventTask task;
        task.name = "安装成功";
        task.elapsed = 0.0f;
        task.result = TvResult::Success;
        tracker->trackTask(task, nullptr);
    }  // three attempts answered 500, then staged
    EXPECT_TRUE(server.Accepted().empty());
    EXPECT_EQ(server.Requests().size(), 3u);
    ASSERT_TRUE(server.SetMode(""));
    {
        auto tracker = StartTracker();
        tracker->trackCrash("崩溃");  // nothing pending: queued only
    }                                 // nothing pending at shutdown either: staged again with the crash
    EXPECT_TRUE(server.Accepted().empty());
    {
        auto tracker = StartTracker();
        TvEventView view;
        view.name = "安装中";
        tracker->trackView(view, nullptr);
    }
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Str("event"), "TvEventClick");
    EXPECT_EQ(records[1].Str("event"), "TvEventTask");
    EXPECT_EQ(records[2].Str("event"), "AppCrashed");
    EXPECT_EQ(records[3].Str("event"), "TvEventView");
}

// Four producers of 40 tasks each, with distinct names, race ten crashes. Every task must arrive
// once and every crash must arrive.
TEST_F(TrackerFixture, ReportsFromSeveralThreadsAreEachDeliveredOnce) {
    constexpr int kThreads = 4, kEach = 40;
    {
        auto tracker = StartTracker();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&tracker, t] {
                for (int i = 0; i < kEach; ++i) {
                    TvEventTask task;
                    task.name = "t" + std::to_string(t) + "_" + std::to_string(i);
                    task.elapsed = 0.0f;
                    const TvContextProperties context = InstallerContext(kTask);
                    tracker->trackTask(task, &context);
                }
            });
        std::thread crasher([&tracker] {
            for (int i = 0; i < 10; ++i) tracker->trackCrash("崩溃");  // send-now events racing the producers
        });
        for (auto& t : threads) t.join();
        crasher.join();
        // A crash queued while nothing was pending waits; one more counted
        // event makes shutdown send it.
        TvEventView view;
        view.name = "安装中";
        tracker->trackView(view, nullptr);
    }
    std::set<std::string> names;
    int crashes = 0;
    for (const auto& r : server.Accepted()) {
        if (r.Str("event") == "AppCrashed") {
            ++crashes;
        } else if (r.Str("event") == "TvEventTask") {
            // insert returns false in .second for a name already seen, which flags a duplicate
            // delivery.
            EXPECT_TRUE(names.insert(r.Get("properties")->Str("tv_task_name")).second);
        }
    }
    EXPECT_EQ(names.size(), size_t(kThreads * kEach));
    EXPECT_EQ(crashes, 10);
}

// Bad field values are dropped one by one while the event is still sent: more than 8192 bytes, a
// control byte, and broken UTF-8 each leave their key out. A tab is kept. One diagnostic line is
// written per dropped field.
TEST_F(TrackerFixture, RejectedFieldTextsAreLeftOutAndTheEventStillGoes) {
    testsupport::DiagnosticCapture capture;
    {
        auto tracker = StartTracker();
        TvEventTask task;
        task.name = "下载失败原因";
        task.reason = std::string(9000, 'r');  // over 8192 bytes
        task.aname = "a\x01";                  // control byte
        task.elapsed = 0.0f;
        tracker->trackTask(task, nullptr);
        TvEventClick click;
        // The name is non-empty, so the required-field check passes and nothing raises. Its
        // invalid UTF-8 value is then dropped from the record.
        click.name = "\xe4\xb8";  // cut-off UTF-8: the required field is present, its value is not kept
        click.title = "ok\ttab";
        tracker->trackClick(click, nullptr);
    }
    const auto records = server.Accepted();
    ASSERT_EQ(records.size(), 2u);
    const testjson::Value* task = records[0].Get("properties");
    EXPECT_EQ(task->Str("tv_task_name"), "下载失败原因");
    EXPECT_EQ(task->Get("tv_reason"), nullptr);
    EXPECT_EQ(task->Get("tv_aname"), nullptr);
    const testjson::Value* click = records[1].Get("properties");
    EXPECT_EQ(click->Get("tv_name"), nullptr);
    EXPECT_EQ(click->Str("tv_title"), "ok\ttab");
    EXPECT_EQ(capture.lines().size(), 3u);
}
