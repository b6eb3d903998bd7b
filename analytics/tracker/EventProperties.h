#pragma once
// Small helpers the event operations use to fill a property set.
#include <optional>
#include <string>

#include "analytics/collector/PropertiesNode.h"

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

inline void SetNumberIfPositive(usage_analytics::PropertiesNode& p, const std::string& key, float value) {
    if (value > 0) p.SetNumber(key, static_cast<double>(value));
}

}  // namespace tarvo::tracking::detail
