// zx_analytics_bench [records-per-thread] [encode-iterations]
//
// 1. Records queued per second: four threads call Sdk::Track with an
//    installer click's properties on top of the installer's preset super
//    properties (validation, merge, serialisation, queueing, and dropping
//    the oldest once the queue is full). Nothing is sent.
// 2. Encoding one batch of 30 such records (gzip level 9 + Base64 +
//    URL-encoding): median and 95th percentile over the iterations, and the
//    body size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "analytics/collector/BatchEncoding.h"
#include "analytics/collector/Diagnostics.h"
#include "analytics/collector/RecordConsumer.h"
#include "analytics/collector/Sdk.h"

using namespace usage_analytics;
using Clock = std::chrono::steady_clock;

namespace {

// Reports every batch as delivered and discards it, so the throughput test measures queueing
// without any network cost.
class NullSender : public BatchSender {
public:
    NullSender() : BatchSender("null") {}
    bool Send(const std::string&) override { return true; }
};

// Super properties registered once before tracking. The SDK merges them into each record that
// Track builds: integers for the screen size, strings for everything else.
PropertiesNode Presets() {
    PropertiesNode p;
    p.SetString("tv_app_id", "ZXZaduvEzerir.downloader");
    p.SetString("$app_version", "1.7.9");
    p.SetString("$app_id", "ZXZaduvEzerir.downloader");
    p.SetString("tv_app_store", "ZXZaduvEzerirsion.exe");
    p.SetString("tv_edition", "china");
    p.SetString("tv_dlapp_id", "ZXZaduvEzerir");
    p.SetString("tv_app_platform", "Linux");
    p.SetString("tv_track_type", "Client");
    p.SetString("tv_sdk_version", "3.3.8");
    p.SetString("tv_sdk", "WindowsCPP");
    p.SetString("$os", "Linux");
    p.SetString("$os_version", "Debian 12");
    p.SetString("tv_l10n_locale", "zh_CN");
    p.SetString("tv_l10n_language", "zh");
    p.SetString("tv_l10n_country", "CN");
    p.SetInteger("$screen_height", 1080);
    p.SetInteger("$screen_width", 1920);
    return p;
}

// The per-event properties of one click. Each Track call in both tests gets this same set.
PropertiesNode Click() {
    PropertiesNode p;
    p.SetString("tv_name", "立即安装");
    p.SetString("tv_click_type", "Button");
    p.SetBoolean("$is_first_time", true);
    p.SetString("tvc_ab", "IN");
    return p;
}

void QueueThroughput(int perThread) {
    // If the SDK fails to initialise, the throughput test prints nothing and returns.
    if (!Sdk::InitWithSender("", std::make_unique<NullSender>(), "0A1B2C3D-4E5F-0607-89AB-CDEF01234567", false)) return;
    Sdk::RegisterSuperProperties(Presets());
    const PropertiesNode click = Click();
    constexpr int kThreads = 4;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) Sdk::Track("TvEventClick", click);
        });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Rate is all records over wall time. For example, 4 threads of 50000 records in 0.5 s gives
    // 400000 records/s. QueuedCount shows what the queue still holds after the oldest records were
    // dropped.
    std::printf("queue: %d threads x %d records in %.3f s = %.0f records/s (queue holds %zu)\n", kThreads, perThread,
                seconds, kThreads * perThread / seconds, Sdk::QueuedCount());
    // Shut down here so that Batch30 can initialise the SDK again with its own sender.
    Sdk::Shutdown();
}

std::string Batch30() {
    // The same records the queue benchmark makes, as the consumer holds them.
    struct Capture : BatchSender {
        std::string* out;
        explicit Capture(std::string* o) : BatchSender("capture"), out(o) {}
        bool Send(const std::string& batch) override {
            *out = batch;
            return true;
        }
    };
    std::string batch;
    // When initialisation fails, the batch comes back empty and EncodeCost times the encoding of
    // an empty string.
    if (!Sdk::InitWithSender("", std::make_unique<Capture>(&batch), "0A1B2C3D-4E5F-0607-89AB-CDEF01234567", false))
        return batch;
    Sdk::RegisterSuperProperties(Presets());
    for (int i = 0; i < 30; ++i) Sdk::Track("TvEventClick", Click());
    (void)Sdk::Flush();
    Sdk::Shutdown();
    return batch;
}

void EncodeCost(int iterations) {
    const std::string batch = Batch30();
    std::vector<double> micros;
    size_t bodySize = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto start = Clock::now();
        const auto body = EncodeBatchBody(batch);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // A failed encoding aborts the run, so no timing is ever printed for it.
        if (!body) std::abort();
        bodySize = body->size();
    }
    std::sort(micros.begin(), micros.end());
    // Indexes into the sorted samples. With 500 runs the median is element 250 and the 95th
    // percentile is element 475.
    std::printf(
        "encode: 30-record batch of %zu bytes -> form body of %zu bytes; median %.0f us, p95 %.0f us (%d runs)\n",
        batch.size(), bodySize, micros[micros.size() / 2], micros[micros.size() * 95 / 100], iterations);
}

}  // namespace

int main(int argc, char** argv) {
    // Silences the SDK's diagnostics so that only benchmark lines reach the output.
    SetDiagnosticSink([](std::string_view) {});
    // atoi turns a non-numeric argument into 0.
    const int perThread = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int iterations = argc > 2 ? std::atoi(argv[2]) : 500;
    QueueThroughput(perThread);
    EncodeCost(iterations);
    return 0;
}
