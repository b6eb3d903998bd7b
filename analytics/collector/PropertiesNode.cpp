/*
 * Adds typed setters and a final check to ObjectNode. Every setter stores through Set, which
 * replaces any earlier value of the key. When SetString or SetNumber refuses a value, the key
 * keeps whatever it held before. Key names are not checked when stored, only later by Validate.
 */
#include "analytics/collector/PropertiesNode.h"

#include <cmath>

#include "analytics/collector/Checks.h"
#include "analytics/collector/Diagnostics.h"

namespace usage_analytics {

void PropertiesNode::SetString(const std::string& key, const std::string& value) {
    // Both checks count bytes: 8192 bytes pass and 8193 fail, and a rejected value is echoed in
    // full in the diagnostic.
    if (value.size() > kMaxStringValueLength) {
        WriteDiagnostic("String property '" + key + "' is too long, value: " + value);
        return;
    }
    if (!IsValidUtf8(value)) {
        WriteDiagnostic("String property '" + key + "' is not valid UTF-8 string, value: " + value);
        return;
    }
    Set(key, PropertyValue::String(value));
}

void PropertiesNode::SetNumber(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        WriteDiagnostic("Number property '" + key + "' is not a finite number.");
        return;
    }
    Set(key, PropertyValue::Number(value));
}

void PropertiesNode::SetInteger(const std::string& key, int64_t value) { Set(key, PropertyValue::Integer(value)); }

void PropertiesNode::SetBoolean(const std::string& key, bool value) { Set(key, PropertyValue::Boolean(value)); }

void PropertiesNode::SetDateTime(const std::string& key, int64_t seconds, int milliseconds) {
    Set(key, PropertyValue::Time(DateTime{seconds, milliseconds}));
}

void PropertiesNode::SetList(const std::string& key, std::vector<std::string> items) {
    Set(key, PropertyValue::List(std::move(items)));
}

void PropertiesNode::SetObject(const std::string& key, ObjectNode value) {
    Set(key, PropertyValue::Object(std::move(value)));
}

bool PropertiesNode::Validate() const {
    for (const auto& [key, value] : entries()) {
        if (!CheckName("Property Key", key)) return false;
        // Entries are walked in key order, so "$"-keys such as "$project" and "$time" come before
        // keys starting with a letter or '_'; keys inside nested objects are never checked.
        if (key == "$time" && value.kind() != PropertyValue::Kind::DateTime) {
            WriteDiagnostic("The property '$time' should be DateTime type.");
            return false;
        }
        if (key == "$project" && value.kind() != PropertyValue::Kind::String) {
            WriteDiagnostic("The property '$project' should be String type.");
            return false;
        }
    }
    return true;
}

}  // namespace usage_analytics
