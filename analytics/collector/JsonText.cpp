/*
 * Writes the collector's scalar values as record text: strings with fixed escapes, numbers in
 * printf %g style, and date-times as local-time text.
 */
#include "analytics/collector/JsonText.h"

#include <charconv>
#include <cstdio>

#include "platform/CalendarTime.h"

namespace usage_analytics {

void AppendJsonString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c; break;
        }
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
    // to_chars general with precision 6 is printf's %g, the default stream form.
    char buffer[64];
    // 1e-5 becomes "1e-05" and 0.5 stays "0.5", with no dependence on the locale, unlike printf.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

std::string FormatLocalDateTime(const DateTime& value) {
    platform::LocalTime t{};
    // An unrepresentable time keeps the all-zero text rather than failing the record.
    (void)platform::LocalTimeFromUnix(value.seconds, static_cast<uint16_t>(value.milliseconds), t);
    char buffer[64];
    // Milliseconds come from the input, not from t, so a failed conversion still prints them:
    // 0000-00-00 00:00:00.250 for 250 ms.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, value.milliseconds);
    return buffer;
}

void AppendJsonDateTime(std::string& out, const DateTime& value) {
    out += '"';
    out += FormatLocalDateTime(value);
    out += '"';
}

}  // namespace usage_analytics
