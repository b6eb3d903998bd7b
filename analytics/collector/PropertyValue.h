#pragma once
// One property value of an analytics record: a tagged union whose tags
// (0..7) are part of the record model. Values are immutable once built and
// cheap to copy (a nested object is shared, never modified in place).
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace usage_analytics {

class ObjectNode;

// Seconds since 1970 plus milliseconds; written as local time.
struct DateTime {
    int64_t seconds = 0;
    int milliseconds = 0;
};

class PropertyValue {
public:
    enum class Kind : int { Number = 0, Integer, String, List, DateTime, Boolean, Object, Empty };

    PropertyValue() = default;  // Kind::Empty: serialises to nothing
    static PropertyValue Number(double value);
    static PropertyValue Integer(int64_t value);
    static PropertyValue String(std::string value);
    static PropertyValue List(std::vector<std::string> items);
    static PropertyValue Time(DateTime value);
    static PropertyValue Boolean(bool value);
    static PropertyValue Object(ObjectNode value);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    // Accessors for the matching kind only (std::bad_variant_access otherwise).
    double number() const { return std::get<0>(m_value); }
    int64_t integer() const { return std::get<1>(m_value); }
    const std::string& string() const { return std::get<2>(m_value); }
    const std::vector<std::string>& list() const { return std::get<3>(m_value); }
    const DateTime& dateTime() const { return std::get<4>(m_value); }
    bool boolean() const { return std::get<5>(m_value); }
    const ObjectNode& object() const { return *std::get<6>(m_value); }

    // Appends the JSON form (see JsonText.h); Empty appends nothing.
    void AppendJson(std::string& out) const;

private:
    // The alternatives' order is the numeric tag order.
    using Storage = std::variant<double, int64_t, std::string, std::vector<std::string>, DateTime, bool,
                                 std::shared_ptr<const ObjectNode>, std::monostate>;
    explicit PropertyValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value{std::monostate{}};
};

}  // namespace usage_analytics
