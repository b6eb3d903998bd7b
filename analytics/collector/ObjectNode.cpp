/*
 * Implements ObjectNode's lookup, removal, merge and serialisation over its byte-ordered std::map,
 * so the key order of the output never depends on insertion order.
 */
#include "analytics/collector/ObjectNode.h"

namespace usage_analytics {

const PropertyValue* ObjectNode::Find(std::string_view key) const {
    const auto it = m_entries.find(key);
    // The pointer stays valid until the key is erased or the node is destroyed; a later Set of
    // that key changes the value it points at.
    return it == m_entries.end() ? nullptr : &it->second;
}

bool ObjectNode::Erase(std::string_view key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

void ObjectNode::Merge(const ObjectNode& other) {
    for (const auto& [key, value] : other.m_entries) m_entries.insert_or_assign(key, value);
}

std::string ObjectNode::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

void ObjectNode::AppendJson(std::string& out) const {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : m_entries) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += key;
        out += "\":";
        value.AppendJson(out);
    }
    out += '}';
}

}  // namespace usage_analytics
