#pragma once
// Calendar conversions of absolute times (the clock itself is in Clock.h).
#include <cstdint>

#include "platform/Clock.h"

namespace platform {

// Local wall-clock time of `secondsSince1970` in the process's time zone,
// with `milliseconds` copied through. False (and an all-zero result) when the
// time cannot be represented.
[[nodiscard]] bool LocalTimeFromUnix(int64_t secondsSince1970, uint16_t milliseconds, LocalTime& out);

}  // namespace platform
