#include "app/InstallerTracking.h"

#include "analytics/tracker/TvException.h"
#include "analytics/tracker/TvTrackerImpl.h"
#include "analytics/tracker/TvTrackerWrapper.h"
#include "app/InstallerConfig.h"
#include "app/TrackerSlot.h"
#include "platform/Folders.h"
#include "platform/Text.h"

namespace app {
namespace {

using namespace tarvo::tracking;

constexpr wchar_t kProgressPageView[] = L"安装中";
constexpr char kCrashReason[] = "崩溃";

std::string U(const std::wstring& text) { return platform::WideToUtf8(text); }

// Hands the current tracker to `report`; drops the report when analytics is
// disabled or no tracker exists. Reporting must never disturb the installer,
// so any failure (e.g. out of memory) ends here.
template <typename Call>
void Report(Call report) noexcept {
    try {
        if (!InstallerConfig::Instance().IsEnableAppAnalytics) return;
        const std::shared_ptr<TvTracker> tracker = CurrentTracker();
        if (tracker) report(*tracker);
    } catch (...) {}
}

// The A/B group of `properties` as a context property of `eventType`. An
// invalid value is not attached; the event is tracked without it.
TvContextProperties ContextFor(int eventType, const InstallerPropertyMap& properties) {
    TvContextProperties context;
    const auto ab = properties.find(L"AB");
    if (ab == properties.end()) return context;
    try {
        const std::string value = U(ab->second);
        if (isValidABValue(value)) context.setProperty({eventType}, "tvc_ab", value);
    } catch (const std::exception&) {}
    return context;
}

}  // namespace

void TrackInstallerTask(const std::wstring& taskName, float elapsedSeconds, const std::wstring& reason,
                        InstallerPropertyMap properties) {
    Report([&](TvTracker& tracker) {
        const TvContextProperties context = ContextFor(kTask, properties);
        TvEventTask task;
        task.name = U(taskName);
        task.reason = U(reason);
        task.elapsed = elapsedSeconds;
        task.result = TvResult::Success;
        tracker.trackTask(task, &context);
    });
}

void TrackInstallerClick(InstallerPropertyMap properties, const std::wstring& clickName) {
    Report([&](TvTracker& tracker) {
        const TvContextProperties context = ContextFor(kClick, properties);
        TvEventClick click;
        click.name = U(clickName);
        click.clickType = ClickType::Button;
        tracker.trackClick(click, &context);
    });
}

void TrackInstallerView(InstallerPropertyMap properties) {
    Report([&](TvTracker& tracker) {
        const TvContextProperties context = ContextFor(kView, properties);
        TvEventView view;
        view.name = U(kProgressPageView);
        tracker.trackView(view, &context);
    });
}

void TrackInstallerCrash() {
    Report([](TvTracker& tracker) { tracker.trackCrash(kCrashReason); });
}

void StartTracker() {
    const InstallerConfig& config = InstallerConfig::Instance();
    TrackerConfig trackerConfig;
    trackerConfig.appName = U(config.ProductId + config.DlAppNameSuffix);
    trackerConfig.appVersion = U(config.Version);
    trackerConfig.appStore = U(config.ExeName);
    trackerConfig.dlAppId = U(config.ProductId);
    trackerConfig.dlAppVersion = U(config.DlAppVersion);
    trackerConfig.edition = 0;
    if (const auto url = platform::GetEnv(L"TARVO_ANALYTICS_URL"); url && !url->empty())
        trackerConfig.serverUrl = U(*url);

    auto impl = std::make_unique<TvTrackerImpl>(std::move(trackerConfig));
    try {
        impl->init();
    } catch (...) {
        // A half-initialised tracker is kept: it checks events and queues nothing.
    }
    ExchangeTracker(std::make_shared<TvTrackerWrapper>(std::move(impl)));
}

void StopTracker() {
    std::shared_ptr<TvTracker> previous = ExchangeTracker(nullptr);
    previous.reset();  // the last owner destroys the tracker here (or in a caller still holding it)
}

}  // namespace app
