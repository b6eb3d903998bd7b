/*
 * Builds each PropertyValue alternative by tag index and writes each kind as JSON. Every factory's
 * std::in_place_index must equal the matching Kind value, because kind() just casts the variant
 * index. If the two disagreed, the accessors and AppendJson would ask for the wrong alternative.
 */
#include "analytics/collector/PropertyValue.h"

#include "analytics/collector/JsonText.h"
#include "analytics/collector/ObjectNode.h"

namespace usage_analytics {

PropertyValue PropertyValue::Number(double value) { return PropertyValue(Storage(std::in_place_index<0>, value)); }
PropertyValue PropertyValue::Integer(int64_t value) { return PropertyValue(Storage(std::in_place_index<1>, value)); }
PropertyValue PropertyValue::String(std::string value) {
    return PropertyValue(Storage(std::in_place_index<2>, std::move(value)));
}
PropertyValue PropertyValue::List(std::vector<std::string> items) {
    return PropertyValue(Storage(std::in_place_index<3>, std::move(items)));
}
PropertyValue PropertyValue::Time(DateTime value) { return PropertyValue(Storage(std::in_place_index<4>, value)); }
PropertyValue PropertyValue::Boolean(bool value) { return PropertyValue(Storage(std::in_place_index<5>, value)); }
PropertyValue PropertyValue::Object(ObjectNode value) {
    // The object moves into a shared const node, so copies of this value share it and none of them
    // can change it.
    return PropertyValue(Storage(std::in_place_index<6>, std::make_shared<const ObjectNode>(std::move(value))));
}

void PropertyValue::AppendJson(std::string& out) const {
    switch (kind()) {
    case Kind::Number: AppendJsonNumber(out, number()); break;
    // Integers are written with all their digits, while Number keeps six significant ones: Integer
    // 1234567 stays 1234567.
    case Kind::Integer: out += std::to_string(integer()); break;
    case Kind::String: AppendJsonString(out, string()); break;
    case Kind::List: {
        out += '[';
        bool first = true;
        for (const std::string& item : list()) {
            if (!first) out += ',';
            first = false;
            AppendJsonString(out, item);
        }
        out += ']';
        break;
    }
    case Kind::DateTime: AppendJsonDateTime(out, dateTime()); break;
    case Kind::Boolean: out += boolean() ? "true" : "false"; break;
    case Kind::Object: object().AppendJson(out); break;
    case Kind::Empty: break;
    }
}

}  // namespace usage_analytics
