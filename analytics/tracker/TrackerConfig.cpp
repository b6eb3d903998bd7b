/*
 * Builds the default collection URL from ZX_ANALYTICS_HOST, a macro the build must define, or the
 * file does not compile.
 */
#include "analytics/tracker/TrackerConfig.h"

#ifndef ZX_ANALYTICS_HOST
#error "ZX_ANALYTICS_HOST must name the host of the default collection endpoint"
#endif

namespace tarvo::tracking {

std::string DefaultCollectionUrl() { return std::string("https://") + ZX_ANALYTICS_HOST + "/collect?project=pc"; }

}  // namespace tarvo::tracking
