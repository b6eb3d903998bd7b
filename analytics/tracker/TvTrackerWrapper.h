#pragma once
// Holds one tracker implementation and stops every exception of the event
// operations at the interface: the caller never sees an error. When the
// implementation has a logger, a swallowed failure prints the line
// "Failed to <operation>" on standard output. setL10nLocale and
// getPrimaryDistinctId forward unguarded; getLogger answers null.
// Owner: the program (through a shared owner); owns the implementation.
#include <memory>

#include "analytics/tracker/TvTracker.h"

namespace tarvo::tracking {

class TvTrackerWrapper : public TvTracker {
public:
    explicit TvTrackerWrapper(std::unique_ptr<TvTracker> impl) : m_impl(std::move(impl)) {}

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
    void setL10nLocale(const std::string& locale) override { m_impl->setL10nLocale(locale); }
    std::string getPrimaryDistinctId() override { return m_impl->getPrimaryDistinctId(); }
    TrackLogger* getLogger() override { return nullptr; }

    TvTracker* implementation() const { return m_impl.get(); }

private:
    template <typename Call>
    void Guard(const char* failureLine, Call call) noexcept;

    std::unique_ptr<TvTracker> m_impl;
};

}  // namespace tarvo::tracking
