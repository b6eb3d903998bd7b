/*
 * Converts Unix seconds to local calendar fields with localtime_r in the system time zone, and
 * passes the milliseconds through unchanged. On failure it returns false, with `out` left zeroed.
 */
#include "platform/CalendarTime.h"

#include <ctime>

namespace platform {

bool LocalTimeFromUnix(int64_t secondsSince1970, uint16_t milliseconds, LocalTime& out) {
    out = LocalTime{0, 0, 0, 0, 0, 0, 0};
    const time_t t = static_cast<time_t>(secondsSince1970);
    struct tm parts {};
    if (localtime_r(&t, &parts) == nullptr) return false;
    const long year = static_cast<long>(parts.tm_year) + 1900;
    // Rejects years that do not fit in uint16_t.
    if (year < 0 || year > 65535) return false;
    out.year = static_cast<uint16_t>(year);
    // tm_mon counts from 0, so January becomes 1.
    out.month = static_cast<uint16_t>(parts.tm_mon + 1);
    out.day = static_cast<uint16_t>(parts.tm_mday);
    out.hour = static_cast<uint16_t>(parts.tm_hour);
    out.minute = static_cast<uint16_t>(parts.tm_min);
    out.second = static_cast<uint16_t>(parts.tm_sec);
    out.milliseconds = milliseconds;
    return true;
}

}  // namespace platform
