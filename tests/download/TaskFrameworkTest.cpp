// The task framework the downloaders and runners share: workers restarted
// from their own ending event, joining, cancellation that cuts a pause
// short, the retry budgets, and the digest verdict with its one retry.
#include "DownloadFixture.h"
#include "StageEvents.h"
#include "download/CWinDownloader.h"
#include "download/DigestVerdict.h"
#include "download/RetryBudget.h"
#include "download/StageTask.h"

#include "platform/Curl.h"

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace dltest;
using namespace stagetest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// True when the future became ready within `limit`; a limit of 0 only checks readiness.
template <class T>
bool ReadyWithin(std::future<T>& future, std::chrono::milliseconds limit) {
    return future.wait_for(limit) == std::future_status::ready;
}

// Pause() returns true when it slept its whole time and false when Cancel() cut it short. A
// cancelled task stays cancelled, so any later pause returns false at once.
TEST(StageTask, CancelWakesAPausingWorkerAtOnce) {
    std::promise<void> pausing;
    std::promise<bool> woke;
    download::StageTask task;

    // Without a cancellation a pause lasts its whole time.
    const auto before = Clock::now();
    EXPECT_TRUE(task.Pause(60ms));
    EXPECT_GE(Clock::now() - before, 60ms);

    ASSERT_TRUE(task.Start(L"pausing", [&] {
        pausing.set_value();
        woke.set_value(task.Pause(30s));
    }));
    pausing.get_future().wait();
    std::this_thread::sleep_for(200ms);  // the worker is inside its wait by now
    const auto cancelled = Clock::now();
    task.Cancel();
    auto result = woke.get_future();
    ASSERT_TRUE(ReadyWithin(result, 5000ms)) << "the pause did not wake on Cancel()";
    EXPECT_LT(Clock::now() - cancelled, 1s);
    EXPECT_FALSE(result.get()) << "a cancelled pause reports the cancellation";

    const auto later = Clock::now();
    EXPECT_FALSE(task.Pause(30s));
    EXPECT_LT(Clock::now() - later, 1s) << "a pause after Cancel() returns at once";
    EXPECT_TRUE(task.Cancelled());
}

// Start() called inside its own worker must not join that worker, which would wait for itself. The
// test checks that it returns within 5 s and runs the new body on another thread, and that the
// ending thread is joined later.
TEST(StageTask, RunRestartedFromItsOwnWorkerDoesNotJoinItselfAndIsJoinedLater) {
    std::atomic<int> runs{0};
    std::atomic<bool> firstEnded{false};
    std::thread::id firstThread;
    std::promise<bool> restarted;
    std::promise<std::thread::id> secondThread;
    std::function<void()> body;
    download::StageTask task;
    body = [&] {
        const int run = ++runs;
        if (run == 1) {
            firstThread = std::this_thread::get_id();
            // As the orchestrator answers 1005: from inside the ending run.
            restarted.set_value(task.Start(L"second", body));
            std::this_thread::sleep_for(300ms);  // still ending when the owner starts again
            firstEnded = true;
        } else {
            secondThread.set_value(std::this_thread::get_id());
        }
    };
    ASSERT_TRUE(task.Start(L"first", body));
    auto fromInside = restarted.get_future();
    ASSERT_TRUE(ReadyWithin(fromInside, 5000ms)) << "Start() on the ending worker waited for that worker";
    EXPECT_TRUE(fromInside.get());
    auto second = secondThread.get_future();
    ASSERT_TRUE(ReadyWithin(second, 5000ms)) << "the restarted run did not run";
    EXPECT_NE(second.get(), firstThread);

    // The owner's next start joins every earlier worker, the kept one too.
    ASSERT_TRUE(task.Start(L"third", [] {}));
    // The third Start() returned only after the first worker's 300 ms sleep ended, hence
    // firstEnded.
    EXPECT_TRUE(firstEnded);
    task.Close();
    // The third body does not count, so there are two runs: the first and its restart.
    EXPECT_EQ(runs, 2);
}

// Spawn() adds a worker beside the others, and JoinOthers() waits for every worker but the one
// calling it.
TEST(StageTask, WorkersWaitForTheirSiblingsAndCloseForEveryWorker) {
    std::atomic<bool> siblingEnded{false};
    std::atomic<bool> siblingEndedBeforeJoin{false};
    std::atomic<bool> helperEnded{false};
    std::promise<void> spawned;
    std::promise<bool> refusedWhileClosing;
    download::StageTask task;

    // A worker that waits for the others neither waits for itself nor
    // returns before they end.
    ASSERT_TRUE(task.Spawn(L"sibling", [&] {
        std::this_thread::sleep_for(200ms);
        siblingEnded = true;
    }));
    std::promise<void> joined;
    ASSERT_TRUE(task.Spawn(L"waiting", [&] {
        // Waiting here for itself would never return, and the sibling's 200 ms sleep must end
        // first.
        task.JoinOthers();
        siblingEndedBeforeJoin = siblingEnded.load();
        joined.set_value();
    }));
    auto waited = joined.get_future();
    ASSERT_TRUE(ReadyWithin(waited, 5000ms)) << "JoinOthers() on a worker did not return";
    EXPECT_TRUE(siblingEndedBeforeJoin);

    // Close() also waits for a worker started after it was called, and
    // refuses any worker asked for while it waits.
    ASSERT_TRUE(task.Start(L"starter", [&] {
        // The helper is spawned before Close() is called, and the late worker is asked for while
        // Close() waits.
        const bool helper = task.Spawn(L"helper", [&] {
            std::this_thread::sleep_for(300ms);
            helperEnded = true;
        });
        spawned.set_value();
        std::this_thread::sleep_for(500ms);  // Close() is waiting by now
        // True only when the helper was accepted and the late worker refused.
        refusedWhileClosing.set_value(helper && !task.Spawn(L"late", [] {}));
    }));
    spawned.get_future().wait();
    task.Close();
    EXPECT_TRUE(helperEnded) << "Close() returned before every worker ended";
    auto refused = refusedWhileClosing.get_future();
    // Close() also waited for the starter, so the value is already set and no wait is needed.
    ASSERT_TRUE(ReadyWithin(refused, 0ms));
    EXPECT_TRUE(refused.get());
    // A closed task accepts no further worker through either call.
    EXPECT_FALSE(task.Start(L"after", [] {}));
    EXPECT_FALSE(task.Spawn(L"after", [] {}));
}

// With these budgets a partial transfer costs 1 and the other failures shown cost 2. AfterCharge
// stops once the charge reaches 12: six time-outs spend 12, and four partials spend 4 before four
// refusals spend 8, eight attempts in all. BeforeCharge tests before charging, so one more attempt
// runs: after the sixth error 10 is spent, the charge to 12 is made, the seventh runs, and only
// then does it stop.
TEST(RetryBudget, AttemptsUntilSuccessOrTheBudgetIsSpent) {
    using download::RetryBudget;
    constexpr RetryBudget singleStream{12, 1, 2, RetryBudget::Test::AfterCharge};
    constexpr RetryBudget range{12, 1, 2, RetryBudget::Test::BeforeCharge};
    constexpr RetryBudget threeAttempts{3, 1, 1, RetryBudget::Test::AfterCharge};
    struct Case {
        const char* name;
        RetryBudget budget;
        std::vector<int32_t> results;  // per attempt; the last one repeats
        int attempts;
        int32_t outcome;
    };
    const std::vector<Case> cases = {
        {"single stream, time-outs", singleStream, {CURLE_OPERATION_TIMEDOUT}, 6, CURLE_OPERATION_TIMEDOUT},
        {"single stream, partial transfers", singleStream, {CURLE_PARTIAL_FILE}, 12, CURLE_PARTIAL_FILE},
        {"single stream, partial then refused", singleStream, {18, 18, 18, 18, 22}, 8, 22},
        {"single stream, success on the third", singleStream, {28, 18, 0}, 3, 0},
        {"range, errors", range, {CURLE_HTTP_RETURNED_ERROR}, 7, CURLE_HTTP_RETURNED_ERROR},
        {"range, partial transfers", range, {CURLE_PARTIAL_FILE}, 13, CURLE_PARTIAL_FILE},
        {"three attempts", threeAttempts, {platform::kINET_E_DOWNLOAD_FAILURE}, 3, platform::kINET_E_DOWNLOAD_FAILURE},
        {"success at once", threeAttempts, {0}, 1, 0},
    };
    download::StageTask task;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {  // Run() spends a copy: the budget is as good as new
            int attempts = 0;
            std::vector<int32_t> retried;
            // Attempts read their results in order and repeat the last one. The second callback is
            // called once per pause with the code being retried.
            const auto outcome = c.budget.Run(
                task, 0ms,
                [&] { return c.results[std::min<size_t>(static_cast<size_t>(attempts++), c.results.size() - 1)]; },
                [&](int32_t code) { retried.push_back(code); });
            ASSERT_TRUE(outcome.has_value());
            EXPECT_EQ(*outcome, c.outcome);
            EXPECT_EQ(attempts, c.attempts);
            EXPECT_EQ(retried.size(), static_cast<size_t>(c.attempts - 1)) << "one pause before every further attempt";
        }
    }
}

// Run() returns no value when a cancellation ends it, and the 30 s pause wakes at once instead of
// running out.
TEST(RetryBudget, CancellationCutsThePauseAndEndsWithoutAnOutcome) {
    std::atomic<int> attempts{0};
    std::promise<std::optional<int32_t>> ended;
    download::StageTask task;
    ASSERT_TRUE(task.Start(L"retrying", [&] {
        constexpr download::RetryBudget budget{12, 1, 2, download::RetryBudget::Test::AfterCharge};
        // Every attempt times out, so after the first attempt the worker is always in a pause.
        const auto timedOut = [&] {
            ++attempts;
            return int32_t{CURLE_OPERATION_TIMEDOUT};
        };
        ended.set_value(budget.Run(task, 30s, timedOut, {}));
    }));
    // Waits up to 5 s for the first attempt.
    for (int i = 0; i < 500 && attempts == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);  // inside the pause by now
    const auto cancelled = Clock::now();
    task.Cancel();
    auto outcome = ended.get_future();
    ASSERT_TRUE(ReadyWithin(outcome, 5000ms)) << "the retry pause did not wake on Cancel()";
    EXPECT_LT(Clock::now() - cancelled, 1s);
    EXPECT_FALSE(outcome.get().has_value());
    EXPECT_EQ(attempts, 1) << "no attempt after the cancellation";
}

// Each mismatching Check() sends an error with the mismatch text. The first Reject() then sends a
// retry and every later one a fail, both with the source name and the value given, here 0.
TEST(DigestVerdict, MismatchIsRetriedExactlyOnce) {
    EventRecorder events;
    const StageCallback callback = events.Callback();
    // The texts are, in order, the name sent with retry and fail events, the mismatch error text
    // and the no-digest error text.
    download::DigestVerdict verdict(L"Src", L"mismatch", L"no digest");
    const std::string expected(32, 'a');
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(verdict.retryUsed(), run > 0);
        EXPECT_FALSE(verdict.Check(callback, expected, [] { return std::string(32, 'b'); }));
        verdict.Reject(callback, 0.0);
    }
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_ERROR, DL_CODE_RETRY, DL_CODE_ERROR, DL_CODE_FAIL,
                                                    DL_CODE_ERROR, DL_CODE_FAIL}));
    for (const auto& e : events.Events()) {
        EXPECT_EQ(e.value, 0.0);
        EXPECT_EQ(e.text, e.code == DL_CODE_ERROR ? L"mismatch" : L"Src");
    }
    // lastDigest() keeps the file digest from the latest Check().
    EXPECT_EQ(verdict.lastDigest(), std::string(32, 'b'));

    // The second chance is one per downloader, whatever spent it: a failed
    // range after a mismatch is final.
    download::DigestVerdict shared(L"Src", L"mismatch", L"no digest");
    EventRecorder rangeEvents;
    // A Reject() with no mismatch before it still spends the one retry, and the curl code it is
    // given becomes the retry event's value.
    shared.Reject(rangeEvents.Callback(), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_FALSE(shared.Check(rangeEvents.Callback(), expected, [] { return std::string(32, 'c'); }));
    shared.Reject(rangeEvents.Callback(), 0.0);
    EXPECT_EQ(rangeEvents.Codes(), (std::vector<int32_t>{DL_CODE_RETRY, DL_CODE_ERROR, DL_CODE_FAIL}));
    EXPECT_EQ(rangeEvents.Events().front().value, CURLE_HTTP_RETURNED_ERROR);
}

// A last folder of 31 characters or a plain word is not taken as a digest: the file is not hashed,
// an error with the no-digest text is sent, and the file is accepted. The comparison is
// case-sensitive, so upper case is a mismatch. A file digest that cannot be computed is accepted
// with no event.
TEST(DigestVerdict, WhatCountsAsAMatch) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        std::string expected;  // the address's last folder
        std::string file;      // the file's digest ("" when it cannot be computed)
        bool accepted;
        std::vector<Event> events;
        bool digestComputed;
    };
    const std::vector<Case> cases = {
        {"same digest", md5, md5, true, {}, true},
        {"upper-case address",
         "0123456789ABCDEF0123456789ABCDEF",
         md5,
         false,
         {{DL_CODE_ERROR, 0.0, L"mismatch"}},
         true},
        {"file digest unknown", md5, "", true, {}, true},
        {"no digest in the address", "software", md5, true, {{DL_CODE_ERROR, 0.0, L"no digest"}}, false},
        {"31 characters", md5.substr(1), md5, true, {{DL_CODE_ERROR, 0.0, L"no digest"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventRecorder events;
        download::DigestVerdict verdict(L"Src", L"mismatch", L"no digest");
        bool computed = false;
        EXPECT_EQ(verdict.Check(events.Callback(), c.expected,
                                [&] {
                                    computed = true;
                                    return c.file;
                                }),
                  c.accepted);
        EXPECT_EQ(computed, c.digestComputed) << "the file is hashed only when the address names a digest";
        const auto sent = events.Events();
        ASSERT_EQ(sent.size(), c.events.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].code, c.events[i].code);
            EXPECT_EQ(sent[i].text, c.events[i].text);
        }
        EXPECT_EQ(verdict.lastDigest(), c.digestComputed ? c.file : "");
        EXPECT_FALSE(verdict.retryUsed()) << "checking alone spends no retry";
    }
}

class RetryPauseTest : public FaultServerFixture {};

// A real downloader in its pause between two attempts: destruction wakes the
// pause instead of sitting it out, and no further attempt or event follows.
TEST_F(RetryPauseTest, DestructionDuringThePauseIsPrompt) {
    // "get_status=500" fails each GET, so the downloader pauses before its next attempt.
    ServePackage(1048576);
    EventRecorder events;
    auto downloader =
        std::make_unique<CWinDownloader>(events.Callback(), Wide(PackageUrl("get_status=500")), Wide(Target()));
    downloader->Start();
    // Polls up to 10 s for the first GET.
    for (int i = 0; i < 1000 && CountMethod(server->Requests(), "GET") == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(CountMethod(server->Requests(), "GET"), 1);
    std::this_thread::sleep_for(300ms);  // well inside the 1000 ms pause
    const auto started = Clock::now();
    downloader.reset();
    // Destruction must end within half a second, well short of the pause it cut off.
    EXPECT_LT(Clock::now() - started, 500ms);
    EXPECT_EQ(CountMethod(server->Requests(), "GET"), 1);
    // Only the start event was sent: no error, retry or ending event followed the destruction.
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START})) << events.Dump();
}

}  // namespace
