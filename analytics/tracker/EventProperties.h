#pragma once
// Small helpers the event operations use to fill a property set.
#include <optional>
#include <string>

#include "analytics/collector/PropertiesNode.h"
#include "analytics/tracker/TvEnums.h"

namespace tarvo::tracking::detail {

inline void SetIfNotEmpty(usage_analytics::PropertiesNode& p, const std::string& key, const std::string& value) {
    if (!value.empty()) p.SetString(key, value);
}

template <typename T>
void SetIntegerIfPresent(usage_analytics::PropertiesNode& p, const std::string& key, const std::optional<T>& value) {
    if (value) p.SetInteger(key, static_cast<int64_t>(*value));
}

template <typename T>
void SetNumberIfPresent(usage_analytics::PropertiesNode& p, const std::string& key, const std::optional<T>& value) {
    if (value) p.SetNumber(key, static_cast<double>(*value));
}

// Only a definite outcome is reported; Unknown and values outside the enum are left out.
inline void SetResultIfDefinite(usage_analytics::PropertiesNode& p, const std::string& key,
                                const std::optional<TvResult>& result) {
    if (!result) return;
    const int r = static_cast<int>(*result);
    if (r >= 0 && r <= 2) p.SetString(key, ToString(*result));
}

inline void SetNumberIfPositive(usage_analytics::PropertiesNode& p, const std::string& key, float value) {
    if (value > 0) p.SetNumber(key, static_cast<double>(value));
}

}  // namespace tarvo::tracking::detail
