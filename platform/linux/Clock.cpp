/*
 * Reads the wall clock as local calendar time with milliseconds, and a monotonic clock as a 32-bit
 * millisecond count.
 */
#include "platform/Clock.h"

#include <ctime>

namespace platform {

// tm_year counts from 1900 and tm_mon from 0, hence the adjustments. Nanoseconds are cut to
// milliseconds, so 123456789 ns gives 123.
LocalTime GetLocalTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    ::localtime_r(&ts.tv_sec, &t);
    return LocalTime{static_cast<uint16_t>(t.tm_year + 1900),
                     static_cast<uint16_t>(t.tm_mon + 1),
                     static_cast<uint16_t>(t.tm_mday),
                     static_cast<uint16_t>(t.tm_hour),
                     static_cast<uint16_t>(t.tm_min),
                     static_cast<uint16_t>(t.tm_sec),
                     static_cast<uint16_t>(ts.tv_nsec / 1000000)};
}

uint32_t GetTickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Truncating to 32 bits makes the count wrap about every 49.7 days; differences taken in
    // uint32_t stay correct across a single wrap.
    return static_cast<uint32_t>(ms);
}

}  // namespace platform
