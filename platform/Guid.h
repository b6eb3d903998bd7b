#pragma once
#include <cstdint>

namespace platform {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// A random version-4 UUID from getrandom. False (and an all-zero GUID) when
// the system cannot supply randomness.
bool CreateGuid(Guid& out);

}  // namespace platform
