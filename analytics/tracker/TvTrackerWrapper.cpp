/*
 * Forwards each event operation to the held implementation inside Guard, so no exception reaches
 * the caller. A failure is dropped; it is printed as a single line on standard output only when
 * the implementation reports a logger.
 */
#include "analytics/tracker/TvTrackerWrapper.h"

#include <cstdio>
#include <string>

namespace tarvo::tracking {

template <typename Call>
void TvTrackerWrapper::Guard(const char* failureLine, Call call) noexcept {
    try {
        call();
    } catch (...) {
        try {
            // The logger is only tested for presence; the failure line goes to stdout, not to the
            // logger.
            if (m_impl->getLogger() != nullptr) {
                const std::string line = std::string(failureLine) + "\n";
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
            }
        } catch (...) {}
    }
}

void TvTrackerWrapper::trackActivity(const TvContextProperties* c) {
    // Each wrapper captures its arguments by reference; they are used only inside the lambda
    // during this call.
    Guard("Failed to trackActivity", [&] { m_impl->trackActivity(c); });
}
void TvTrackerWrapper::trackLaunch(const TvContextProperties* c) {
    Guard("Failed to trackLaunch", [&] { m_impl->trackLaunch(c); });
}
void TvTrackerWrapper::trackLogin(const TvUserInfo& u, bool success, const std::string& reason,
                                  const TvContextProperties* c) {
    Guard("Failed to trackLogin", [&] { m_impl->trackLogin(u, success, reason, c); });
}
void TvTrackerWrapper::trackClick(const TvEventClick& e, const TvContextProperties* c) {
    Guard("Failed to trackClick", [&] { m_impl->trackClick(e, c); });
}
void TvTrackerWrapper::trackView(const TvEventView& e, const TvContextProperties* c) {
    Guard("Failed to trackView", [&] { m_impl->trackView(e, c); });
}
void TvTrackerWrapper::trackCashier(const TvEventCashier& e, const TvContextProperties* c) {
    Guard("Failed to trackCashier", [&] { m_impl->trackCashier(e, c); });
}
void TvTrackerWrapper::trackShare(const TvEventShare& e, const TvContextProperties* c) {
    Guard("Failed to trackShare", [&] { m_impl->trackShare(e, c); });
}
void TvTrackerWrapper::trackTask(const TvEventTask& e, const TvContextProperties* c) {
    Guard("Failed to trackTask", [&] { m_impl->trackTask(e, c); });
}
void TvTrackerWrapper::trackFile(const TvEventFile& e, const TvContextProperties* c) {
    Guard("Failed to trackFile", [&] { m_impl->trackFile(e, c); });
}
void TvTrackerWrapper::trackOrder(const TvEventOrder& e, const TvContextProperties* c) {
    Guard("Failed to trackOrder", [&] { m_impl->trackOrder(e, c); });
}
void TvTrackerWrapper::trackPayment(const TvEventPayment& e, const TvContextProperties* c) {
    Guard("Failed to trackPayment", [&] { m_impl->trackPayment(e, c); });
}
void TvTrackerWrapper::trackUninstall(const std::string& reason, const TvContextProperties* c) {
    Guard("Failed to trackUninstall", [&] { m_impl->trackUninstall(reason, c); });
}
void TvTrackerWrapper::trackCrash(const std::string& reason) {
    Guard("Failed to trackCrash", [&] { m_impl->trackCrash(reason); });
}
void TvTrackerWrapper::trackUpdate(const TvEventUpdate& e, const TvContextProperties* c) {
    Guard("Failed to trackUpdate", [&] { m_impl->trackUpdate(e, c); });
}
void TvTrackerWrapper::trackAppOpenNotification(const AppOpenNotification* n, const TvContextProperties* c) {
    Guard("Failed to trackAppOpenNotification", [&] { m_impl->trackAppOpenNotification(n, c); });
}

}  // namespace tarvo::tracking
