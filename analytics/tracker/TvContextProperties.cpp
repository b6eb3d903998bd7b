/*
 * Stores caller-chosen properties for each event type and writes them into an event's property
 * set. Every setter goes through Register. Register records the name once per object and appends
 * an entry to the list of each listed type; those entries share one copy of the value. ApplyTo
 * reads a type's list through getEventProperties and turns each entry, by its kind, into a
 * collector setter call. An out-of-range type raises through Overflow, and isValidABValue checks
 * A/B group values on its own.
 */
#include "analytics/tracker/TvContextProperties.h"

#include "analytics/collector/JsonText.h"
#include "analytics/tracker/TvException.h"

namespace tarvo::tracking {
namespace {

constexpr int64_t kFirstMillisecondTime = 157789440000;

// Always throws; the message carries the offending type in decimal, e.g. "TvEvent[15] overflow!".
[[noreturn]] void Overflow(int eventType, const char* function) {
    RaiseTv("TvEvent[" + std::to_string(eventType) + "] overflow!", function);
}

// ASCII comparisons only, so they do not depend on the C locale.
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsUpperOrDigit(char c) { return IsUpper(c) || (c >= '0' && c <= '9'); }

}  // namespace

void TvContextProperties::Register(const std::vector<int>& eventTypes, const std::string& name, Kind kind,
                                   Value value) {
    // The name is checked and recorded before any type is validated, so it stays taken even after
    // a later overflow; registering it again raises "already exist!". An empty type list registers
    // the name with no entries.
    if (m_names.count(name)) RaiseTv("Property[" + name + "] already exist!", "setProperty");
    m_names.insert(name);
    // One immutable value is shared by all entries of this registration, so listing several types
    // costs a single copy.
    auto shared = std::make_shared<const Value>(std::move(value));
    for (const int type : eventTypes) {
        if (type < 0 || type >= kEventTypeCount) Overflow(type, "setProperty");
        // A type listed twice gets two entries with the same name and value, and ApplyTo writes
        // both in order.
        m_lists[type].push_back(Entry{kind, shared, name});
    }
}

void TvContextProperties::setProperty(const std::vector<int>& eventTypes, const std::string& name,
                                      const std::string& value) {
    Register(eventTypes, name, Kind::String, value);
}

void TvContextProperties::setBooleanProperty(const std::vector<int>& eventTypes, const std::string& name, bool value) {
    Register(eventTypes, name, Kind::Boolean, value);
}

void TvContextProperties::setTimeProperty(const std::vector<int>& eventTypes, const std::string& name, int64_t value) {
    Register(eventTypes, name, Kind::Time, value);
}

void TvContextProperties::setNumberProperty(const std::vector<int>& eventTypes, const std::string& name, double value) {
    Register(eventTypes, name, Kind::Number, value);
}

void TvContextProperties::setListProperty(const std::vector<int>& eventTypes, const std::string& name,
                                          std::vector<std::string> value) {
    Register(eventTypes, name, Kind::StringList, std::move(value));
}

const std::vector<TvContextProperties::Entry>& TvContextProperties::getEventProperties(int eventType) const {
    if (eventType < 0 || eventType >= kEventTypeCount) Overflow(eventType, "getEventProperties");
    return m_lists[eventType];
}

void TvContextProperties::ApplyTo(int eventType, usage_analytics::PropertiesNode& properties) const {
    for (const Entry& entry : getEventProperties(eventType)) {
        // std::get matches the stored alternative because each setter pairs its Kind with the
        // value type it passes to Register.
        const Value& value = *entry.value;
        switch (entry.kind) {
        case Kind::Boolean: properties.SetBoolean(entry.name, std::get<bool>(value)); break;
        case Kind::Time: {
            const int64_t t = std::get<int64_t>(value);
            // 1700000000 is below the threshold and becomes {1700000000, 0}; 1700000000123 becomes
            // {1700000000, 123}. Negative values take the seconds branch.
            const usage_analytics::DateTime when = t < kFirstMillisecondTime
                                                       ? usage_analytics::DateTime{t, 0}
                                                       : usage_analytics::DateTime{t / 1000, int(t % 1000)};
            // A time is sent as a formatted local date-time string, not as a number.
            properties.SetString(entry.name, usage_analytics::FormatLocalDateTime(when));
            break;
        }
        case Kind::Number: properties.SetNumber(entry.name, std::get<double>(value)); break;
        case Kind::String: properties.SetString(entry.name, std::get<std::string>(value)); break;
        case Kind::StringList: properties.SetList(entry.name, std::get<std::vector<std::string>>(value)); break;
        }
    }
}

bool isValidABValue(const std::string& value) {
    if (value.empty()) return false;
    // Length is checked before content, so "ABCD" raises the length error although its letters
    // pass. "A1B" is valid, while "a" raises the first-character rule.
    if (value.size() > 3) RaiseTv("value's length is great than 3.", "isValidABValue");
    if (!IsUpper(value[0])) RaiseTv("First char is not in A to Z", "isValidABValue");
    if (value.size() > 1 && !IsUpperOrDigit(value[1]))
        RaiseTv("second char is not in A to Z and 0 to 9", "isValidABValue");
    if (value.size() > 2 && !IsUpperOrDigit(value[2]))
        RaiseTv("third char is not in A to Z and 0 to 9", "isValidABValue");
    return true;
}

}  // namespace tarvo::tracking
