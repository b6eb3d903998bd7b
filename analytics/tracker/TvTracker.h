#pragma once
// The analytics interface the program sees: one operation per kind of
// application event. Implementations accept calls from several threads,
// except trackLogin, a successful trackPayment and setL10nLocale, which
// change shared state and must not run beside other operations.
// The context-properties argument may be null (no extra properties).
#include <string>

#include "analytics/tracker/TrackLogger.h"
#include "analytics/tracker/TvContextProperties.h"
#include "analytics/tracker/TvEvents.h"

namespace tarvo::tracking {

// Event types: the index of each event's context-property list.
enum TvEventType : int {
    kActivity = 0,
    kLaunch,
    kLogin,
    kClick,
    kView,
    kCashier,
    kShare,
    kTask,
    kFile,
    kOrder,
    kPayment,
    kUninstall,
    kUpdate,
    kCrash,
    kAppOpenNotification
};

class TvTracker {
public:
    virtual ~TvTracker() = default;
    virtual void trackActivity(const TvContextProperties* context) = 0;
    virtual void trackLaunch(const TvContextProperties* context) = 0;
    virtual void trackLogin(const TvUserInfo& user, bool success, const std::string& reason,
                            const TvContextProperties* context) = 0;
    virtual void trackClick(const TvEventClick& event, const TvContextProperties* context) = 0;
    virtual void trackView(const TvEventView& event, const TvContextProperties* context) = 0;
    virtual void trackCashier(const TvEventCashier& event, const TvContextProperties* context) = 0;
    virtual void trackShare(const TvEventShare& event, const TvContextProperties* context) = 0;
    virtual void trackTask(const TvEventTask& event, const TvContextProperties* context) = 0;
    virtual void trackFile(const TvEventFile& event, const TvContextProperties* context) = 0;
    virtual void trackOrder(const TvEventOrder& event, const TvContextProperties* context) = 0;
    virtual void trackPayment(const TvEventPayment& event, const TvContextProperties* context) = 0;
    virtual void trackUninstall(const std::string& reason, const TvContextProperties* context) = 0;
    virtual void trackCrash(const std::string& reason) = 0;
    virtual void trackUpdate(const TvEventUpdate& event, const TvContextProperties* context) = 0;
    virtual void trackAppOpenNotification(const AppOpenNotification* notification,
                                          const TvContextProperties* context) = 0;
    virtual void setL10nLocale(const std::string& locale) = 0;
    virtual std::string getPrimaryDistinctId() = 0;
    virtual TrackLogger* getLogger() = 0;
};

}  // namespace tarvo::tracking
