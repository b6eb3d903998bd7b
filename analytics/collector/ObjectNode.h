#pragma once
// An ordered set of properties: keys ordered by plain byte-wise comparison
// ("$" < "A" < "_" < "a"), whatever the insertion order. Setting an existing
// key replaces its value. A value type; not synchronised.
#include <map>
#include <string>
#include <string_view>

#include "analytics/collector/PropertyValue.h"

namespace usage_analytics {

class ObjectNode {
public:
    using Entries = std::map<std::string, PropertyValue, std::less<>>;

    void Set(std::string key, PropertyValue value) { m_entries.insert_or_assign(std::move(key), std::move(value)); }
    const PropertyValue* Find(std::string_view key) const;
    bool Erase(std::string_view key);
    // Copies every entry of `other`, replacing equal keys.
    void Merge(const ObjectNode& other);

    const Entries& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // One line, no whitespace: {"key":value,...}. Keys are written as they
    // are (they are validated names or fixed record keys).
    std::string ToJson() const;
    void AppendJson(std::string& out) const;

private:
    Entries m_entries;
};

}  // namespace usage_analytics
