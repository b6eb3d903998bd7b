#pragma once
// The state one tracker shares between its operations.
#include <atomic>
#include <string>

#include "analytics/tracker/Identity.h"

namespace tarvo::tracking {

struct TrackerContext {
    Identity identity;
    // Records waiting for a send-now event or shutdown; raised by send-later
    // events, cleared by a successful flush. Operations on several threads
    // touch it, hence atomic.
    std::atomic<int> pending{0};
    std::string configuredLocale;  // "<language>_<country>", empty when not set
};

}  // namespace tarvo::tracking
