#pragma once
// The tracker: turns event records into collector records with fixed keys,
// adds the caller's context properties, queues them and decides when to
// send (the sending policy: send-later events raise the pending counter;
// send-now events flush, up to three attempts, when it is above 0).
//
// Owner: a TvTrackerWrapper (which stops the TvException raised here).
// Threads: see TvTracker. Construction and init() run before, destruction
// after every other call. init() owns the process-wide collector instance:
// only one initialised tracker may exist at a time. Destruction saves the
// identity, sends what is pending (up to three attempts) and shuts the
// collector down, which stages whatever could not be sent.
#include <memory>
#include <string>

#include "analytics/tracker/NativeTrackLogger.h"
#include "analytics/tracker/PresetProperties.h"
#include "analytics/tracker/TrackerConfig.h"
#include "analytics/tracker/TrackerContext.h"
#include "analytics/tracker/TvTracker.h"

namespace tarvo::tracking {

class TvTrackerImpl : public TvTracker {
public:
    explicit TvTrackerImpl(TrackerConfig config);
    ~TvTrackerImpl() override;
    TvTrackerImpl(const TvTrackerImpl&) = delete;
    TvTrackerImpl& operator=(const TvTrackerImpl&) = delete;

    // Raises TvException (function "init"): a missing app name, version or
    // store, or a collector that cannot start. What was done before the
    // failure stays done; event operations then queue nothing.
    void init();

    void trackActivity(const TvContextProperties* context) override;
    void trackLaunch(const TvContextProperties* context) override;
    void trackLogin(const TvUserInfo& user, bool success, const std::string& reason,
                    const TvContextProperties* context) override;
    void trackClick(const TvEventClick& event, const TvContextProperties* context) override;
    void trackView(const TvEventView& event, const TvContextProperties* context) override;
    void trackCashier(const TvEventCashier& event, const TvContextProperties* context) override;
    void trackShare(const TvEventShare& event, const TvContextProperties* context) override;
    void trackTask(const TvEventTask& event, const TvContextProperties* context) override;
    void trackFile(const TvEventFile& event, const TvContextProperties* context) override;
    void trackOrder(const TvEventOrder& event, const TvContextProperties* context) override;
    void trackPayment(const TvEventPayment& event, const TvContextProperties* context) override;
    void trackUninstall(const std::string& reason, const TvContextProperties* context) override;
    void trackCrash(const std::string& reason) override;
    void trackUpdate(const TvEventUpdate& event, const TvContextProperties* context) override;
    void trackAppOpenNotification(const AppOpenNotification* notification, const TvContextProperties* context) override;
    void setL10nLocale(const std::string& locale) override;
    std::string getPrimaryDistinctId() override;
    TrackLogger* getLogger() override;

    // For tests and diagnostics.
    int pendingCount() const { return m_context->pending.load(); }
    const Identity& identity() const { return m_context->identity; }
    const TrackerConfig& config() const { return m_config; }

private:
    // Sending policy.
    void RaiseTwiceLater();  // +1, 1 ms, +1
    void RaiseOnceLater();   // 1 ms, +1
    void SendNow();          // flush while pending, at most three attempts
    void ApplyContext(int eventType, const TvContextProperties* context, usage_analytics::PropertiesNode& p) const;
    // Queues `p` as `eventName` after the caller's context, which overrides
    // the event's own fields; sending is left to the caller's policy.
    void TrackWithContext(int eventType, const char* eventName, const TvContextProperties* context,
                          usage_analytics::PropertiesNode& p);
    // The same for an event marked first-time (the context may still override the mark).
    void TrackFirstTime(int eventType, const char* eventName, const TvContextProperties* context,
                        usage_analytics::PropertiesNode& p);
    void QueueVisitDates(bool withLastVisit);

    TrackerConfig m_config;
    std::unique_ptr<TrackerContext> m_context;
    std::unique_ptr<NativeTrackLogger> m_logger;
    MachineFacts m_facts;
};

}  // namespace tarvo::tracking
