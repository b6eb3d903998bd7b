#pragma once
// The JSON forms of the collector's scalar values. The record format is
// fixed byte for byte, so these are not a general JSON writer: only seven
// escapes exist and every other byte (other control bytes, non-ASCII) is
// copied unchanged.
#include <string>
#include <string_view>

#include "analytics/collector/PropertyValue.h"

namespace usage_analytics {

// Quoted; backspace, tab, line feed, form feed, carriage return, double
// quote and backslash become \b \t \n \f \r \" \\.
void AppendJsonString(std::string& out, std::string_view text);
// Six significant digits, trailing zeros dropped, exponent form below 1e-4
// or from 1e6 on (1234567.0 -> 1.23457e+06). Locale independent.
void AppendJsonNumber(std::string& out, double value);
// "YYYY-MM-DD hh:mm:ss.mmm" in local time, quoted.
void AppendJsonDateTime(std::string& out, const DateTime& value);
// The same text without quotes (also used for context properties of kind Time).
std::string FormatLocalDateTime(const DateTime& value);

}  // namespace usage_analytics
