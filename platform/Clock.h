#pragma once
#include <cstdint>

namespace platform {

struct LocalTime {
    uint16_t year, month, day, hour, minute, second, milliseconds;
};

LocalTime GetLocalTime();
// Monotonic milliseconds kept in 32 bits; wraps like GetTickCount.
uint32_t GetTickCount();

}  // namespace platform
