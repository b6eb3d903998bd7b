#pragma once
// Extra properties chosen by the caller of an event, listed per event type
// (0..14, the tracker's event-type numbering). The tracker applies the list
// of an event's type to the event's property set, so an entry overrides an
// event field of the same key. A name may be registered once per object.
// Not synchronised: one caller fills and hands it over per call.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "analytics/collector/PropertiesNode.h"

namespace tarvo::tracking {

inline constexpr int kEventTypeCount = 15;

class TvContextProperties {
public:
    enum class Kind : int { Boolean = 0, Time = 1, Number = 2, String = 3, StringList = 4 };
    using Value = std::variant<bool, int64_t, double, std::string, std::vector<std::string>>;
    struct Entry {
        Kind kind;
        std::shared_ptr<const Value> value;  // one copy shared by every listed type
        std::string name;
    };

    // Registers `name` with a String value for each listed event type, in
    // order. Raises "Property[<name>] already exist!" for a second
    // registration and "TvEvent[<type>] overflow!" for a type above 14
    // (entries of earlier types stay).
    void setProperty(const std::vector<int>& eventTypes, const std::string& name, const std::string& value);
    void setBooleanProperty(const std::vector<int>& eventTypes, const std::string& name, bool value);
    // Below 157789440000: seconds since 1970; from there on: milliseconds.
    void setTimeProperty(const std::vector<int>& eventTypes, const std::string& name, int64_t value);
    void setNumberProperty(const std::vector<int>& eventTypes, const std::string& name, double value);
    void setListProperty(const std::vector<int>& eventTypes, const std::string& name, std::vector<std::string> value);

    // Raises "TvEvent[<type>] overflow!" for a type of 15 or more.
    const std::vector<Entry>& getEventProperties(int eventType) const;

    // Writes the entries of `eventType` into `properties`, in list order,
    // through the collector's setters (so string checks apply).
    void ApplyTo(int eventType, usage_analytics::PropertiesNode& properties) const;

private:
    void Register(const std::vector<int>& eventTypes, const std::string& name, Kind kind, Value value);

    std::unordered_set<std::string> m_names;
    std::vector<Entry> m_lists[kEventTypeCount];
};

// The A/B-group rule: empty -> false; otherwise 1..3 bytes, [A-Z] first and
// [A-Z0-9] after, else TvException with the failing rule's text.
[[nodiscard]] bool isValidABValue(const std::string& value);

}  // namespace tarvo::tracking
