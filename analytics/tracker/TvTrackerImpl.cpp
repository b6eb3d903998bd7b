/*
 * Implements the tracker that turns typed event records into collector records and decides when
 * they are sent. init() checks the config, prepares the identity and log file, starts the
 * process-wide collector and registers the preset super properties, so it must run before any
 * event call. Each track method builds a PropertiesNode with fixed keys, lets the caller's context
 * overwrite it, queues it through Sdk::Track and then adjusts the shared pending counter in
 * m_context. Send-later events only raise that counter; crashes flush at once, and the destructor
 * makes a last flush before shutting the collector down.
 */
#include "analytics/tracker/TvTrackerImpl.h"

#include <chrono>
#include <thread>

#include "analytics/collector/Sdk.h"
#include "analytics/tracker/EventProperties.h"
#include "analytics/tracker/TvException.h"

namespace tarvo::tracking {

using usage_analytics::PropertiesNode;
using usage_analytics::Sdk;
using namespace detail;

TvTrackerImpl::TvTrackerImpl(TrackerConfig config)
    : m_config(std::move(config)), m_context(std::make_unique<TrackerContext>()) {}

// The identity is saved before anything that can fail, so it survives a failed flush. Up to three
// flushes run only while records are pending; the first success zeroes the counter. The context is
// reset before the logger.
TvTrackerImpl::~TvTrackerImpl() {
    try {
        SaveIdentity(m_context->identity);
        for (int attempt = 0; attempt < 3 && m_context->pending.load() > 0; ++attempt) {
            if (Sdk::Flush()) {
                m_context->pending = 0;
                break;
            }
        }
        Sdk::Shutdown();
    } catch (...) {
        // A destructor must not throw; what could not be sent stays staged.
    }
    m_context.reset();
    m_logger.reset();
}

// The three checks come first, so a config missing any of them raises before the identity, log
// file or collector are touched.
void TvTrackerImpl::init() {
    if (m_config.appName.empty()) RaiseTv("appName is empty", "init");
    if (m_config.appVersion.empty()) RaiseTv("appVersion is empty", "init");
    if (m_config.appStore.empty()) RaiseTv("appStore is empty", "init");

    m_context->pending = 0;
    Identity& identity = m_context->identity;
    identity.paths = ResolveIdentityPath(m_config.appName);
    if (m_config.serverUrl.empty()) m_config.serverUrl = DefaultCollectionUrl();
    // The identity has to be ready before Sdk::Init, which takes its userId or distinctId.
    InitialiseIdentity(identity, m_config.serverUrl);

    const std::string& dir = identity.paths.analyticsDirectory;
    // The log file goes beside the identity only when no path is configured and the analytics
    // directory is known; otherwise the configured path, possibly empty, is passed on.
    if (m_config.logFilePath.empty() && !dir.empty()) m_config.logFilePath = dir + m_config.appName + "_TVSLog.txt";
    m_logger = std::make_unique<NativeTrackLogger>(m_config.logFilePath);

    // Records that cannot be sent are staged in a file of their own beside
    // the identity, so the next run sends them.
    const std::string staging = dir.empty() ? std::string() : dir + m_config.appName + "_TVSStaging.txt";
    // A logged-in identity starts the collector under its userId with the flag true; otherwise
    // under its distinctId with the flag false.
    const bool ok = identity.isLogined ? Sdk::Init(staging, m_config.serverUrl, identity.userId, true)
                                       : Sdk::Init(staging, m_config.serverUrl, identity.distinctId, false);
    if (!ok) RaiseTv("usage_analytics::Sdk::Init is failed", "init");

    // Super properties are registered once here and then added by the collector to every later
    // record.
    m_facts = GatherMachineFacts(m_context->configuredLocale);
    Sdk::RegisterSuperProperties(BuildPresetProperties(m_config, m_facts, identity.userId));
    WriteUninstallInfo(identity, m_config.appStore, m_config.appName, m_config.appVersion);
}

// Raises pending by two, with a 1 ms pause between the steps; nothing is flushed here.
void TvTrackerImpl::RaiseTwiceLater() {
    ++m_context->pending;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++m_context->pending;
}

void TvTrackerImpl::RaiseOnceLater() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++m_context->pending;
}

// Does nothing when nothing is pending. Otherwise it tries at most three flushes, 1 ms apart, and
// zeroes the counter on the first success; after three failures the counter keeps its value.
void TvTrackerImpl::SendNow() {
    for (int attempt = 0; attempt < 3 && m_context->pending.load() > 0; ++attempt) {
        if (Sdk::Flush()) {
            m_context->pending = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A null context leaves p unchanged.
void TvTrackerImpl::ApplyContext(int eventType, const TvContextProperties* context, PropertiesNode& p) const {
    if (context) context->ApplyTo(eventType, p);
}

void TvTrackerImpl::TrackWithContext(int eventType, const char* eventName, const TvContextProperties* context,
                                     PropertiesNode& p) {
    // The context is applied before queuing, so a context key with the same name as an event field
    // replaces that field.
    ApplyContext(eventType, context, p);
    Sdk::Track(eventName, p);
}

void TvTrackerImpl::TrackFirstTime(int eventType, const char* eventName, const TvContextProperties* context,
                                   PropertiesNode& p) {
    // The mark is set before the context is applied, so a context may still change it.
    p.SetBoolean("$is_first_time", true);
    TrackWithContext(eventType, eventName, context, p);
}

void TvTrackerImpl::trackClick(const TvEventClick& event, const TvContextProperties* context) {
    // Only the name is required; every other field is added only when non-empty or present, so
    // absent fields leave no key.
    if (event.name.empty()) RaiseTv("tvEventClick.name is empty", "trackClick");
    PropertiesNode p;
    p.SetString("tv_name", event.name);
    p.SetString("tv_click_type", ToString(event.clickType));
    SetIfNotEmpty(p, "tv_aname", event.aname);
    SetIfNotEmpty(p, "tv_title", event.title);
    SetIfNotEmpty(p, "tv_position", event.position);
    SetIfNotEmpty(p, "tv_module", event.module);
    SetIfNotEmpty(p, "tv_tab_name", event.tabName);
    SetIntegerIfPresent(p, "tv_tab_index", event.tabIndex);
    SetIfNotEmpty(p, "tv_banner_name", event.bannerName);
    SetIntegerIfPresent(p, "tv_banner_index", event.bannerIndex);
    TrackFirstTime(kClick, "TvEventClick", context, p);
    // A click counts as two pending records.
    RaiseTwiceLater();
}

void TvTrackerImpl::trackView(const TvEventView& event, const TvContextProperties* context) {
    if (event.name.empty()) RaiseTv("tvEventView.name is empty", "trackView");
    PropertiesNode p;
    p.SetString("tv_name", event.name);
    SetIfNotEmpty(p, "tv_aname", event.aname);
    SetIfNotEmpty(p, "tv_title", event.title);
    SetIfNotEmpty(p, "tv_position", event.position);
    TrackFirstTime(kView, "TvEventView", context, p);
    RaiseTwiceLater();
}

void TvTrackerImpl::trackTask(const TvEventTask& event, const TvContextProperties* context) {
    if (event.name.empty()) RaiseTv("tvEventTask.name is empty", "trackTask");
    PropertiesNode p;
    p.SetString("tv_task_name", event.name);
    SetNumberIfPresent(p, "tv_task_elapsed", event.elapsed);
    SetResultIfDefinite(p, "tv_task_result", event.result);
    SetIfNotEmpty(p, "tv_aname", event.aname);
    SetIfNotEmpty(p, "tv_reason", event.reason);
    TrackFirstTime(kTask, "TvEventTask", context, p);
    // A task counts as one pending record, after a 1 ms pause.
    RaiseOnceLater();
}

// Crashes carry no context and no first-time mark; an empty reason yields a record without the
// reason key.
void TvTrackerImpl::trackCrash(const std::string& reason) {
    PropertiesNode p;
    SetIfNotEmpty(p, "app_crashed_reason", reason);
    Sdk::Track("AppCrashed", p);
    SendNow();
}

void TvTrackerImpl::setL10nLocale(const std::string& locale) {
    // The raw locale is kept in the context for later fact gathering; the resolved one replaces
    // the locale super properties.
    m_context->configuredLocale = locale;
    m_facts.locale = ResolveLocale(locale);
    Sdk::RegisterSuperProperties(BuildLocaleProperties(m_facts.locale));
}

std::string TvTrackerImpl::getPrimaryDistinctId() { return m_context->identity.primaryDistinctId; }

TrackLogger* TvTrackerImpl::getLogger() { return m_logger.get(); }

}  // namespace tarvo::tracking
