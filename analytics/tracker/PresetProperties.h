#pragma once
// The properties every "track" record carries, registered once as the
// collector's super properties by the tracker's initialisation.
#include <string>

#include "analytics/collector/PropertiesNode.h"
#include "analytics/tracker/SystemContext.h"
#include "analytics/tracker/TrackerConfig.h"

namespace tarvo::tracking {

struct MachineFacts {
    OsNameAndVersion os;
    LocaleParts locale;
    int screenWidth = 0;
    int screenHeight = 0;
};

// The running machine's facts (locale from `configuredLocale` or the system).
MachineFacts GatherMachineFacts(const std::string& configuredLocale);

// Raises TvException for an edition outside 0..1.
usage_analytics::PropertiesNode BuildPresetProperties(const TrackerConfig& config, const MachineFacts& facts,
                                                      const std::string& userId);
usage_analytics::PropertiesNode BuildLocaleProperties(const LocaleParts& locale);

}  // namespace tarvo::tracking
