#pragma once
// A property set handed to the collector. Only SetString checks its value
// (at most 8192 bytes, valid UTF-8); a rejected value is not stored and a
// diagnostic line says why, while the rest of the set stays usable.
#include <cstdint>
#include <string>
#include <vector>

#include "analytics/collector/ObjectNode.h"

namespace usage_analytics {

class PropertiesNode : public ObjectNode {
public:
    void SetString(const std::string& key, const std::string& value);
    // A non-finite number has no JSON form and would make the server reject
    // the whole batch, so it is not stored (diagnostic line).
    void SetNumber(const std::string& key, double value);
    void SetInteger(const std::string& key, int64_t value);
    void SetBoolean(const std::string& key, bool value);
    void SetDateTime(const std::string& key, int64_t seconds, int milliseconds);
    void SetList(const std::string& key, std::vector<std::string> items);
    void SetObject(const std::string& key, ObjectNode value);

    // Every key a valid name; "$time" a DateTime and "$project" a String.
    // Stops at the first failure, which it reports.
    [[nodiscard]] bool Validate() const;
};

}  // namespace usage_analytics
