/*
 * Fills a Guid from 16 kernel random bytes, stamps the version and variant bits, and packs the
 * bytes big-endian into its fields.
 */
#include "platform/Guid.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

// out is zeroed first, so it stays zeroed on failure. Short reads from getrandom are continued
// until all 16 bytes arrive.
bool CreateGuid(Guid& out) {
    out = Guid{};
    uint8_t b[16];
    size_t got = 0;
    while (got < sizeof b) {
        const ssize_t r = ::getrandom(b + got, sizeof b - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(r);
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // Bytes 12 34 56 78 give 0x12345678.
    out.data1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    out.data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    out.data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i) out.data4[i] = b[8 + i];
    return true;
}

}  // namespace platform
