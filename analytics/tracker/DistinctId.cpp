/*
 * Produces anonymous user ids. It asks a GUID source up to ten times, formats the first success in
 * upper-case hex groups, and otherwise falls back to an id built from eight draws of a
 * process-wide Mersenne Twister.
 */
#include "analytics/tracker/DistinctId.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace tarvo::tracking {
namespace {

std::string FallbackId() {
    static std::mutex mutex;
    static std::mt19937 generator;  // default seed 5489
    std::uniform_int_distribution<uint32_t> draw(0, 2147483646);
    uint32_t d[9] = {};
    {
        std::lock_guard lock(mutex);
        // All eight draws are taken under one lock, so concurrent fallback calls do not interleave
        // draws.
        for (int i = 1; i <= 8; ++i) d[i] = draw(generator);
    }
    char text[128];
    std::snprintf(text, sizeof text, "%x%x-%x-%x-%x-%x%x%x", d[8], d[7], d[6], (d[5] & 0xFFF) | 0x4000,
                  (d[4] % 0x3FFF) + 0x8000, d[3], d[2], d[1]);
    return text;
}

}  // namespace

std::string FormatGuid(const platform::Guid& g) {
    char text[40];
    // Each field is zero-padded to fixed width; data4 is split into two bytes, then six.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

std::string NewDistinctId(const std::function<bool(platform::Guid&)>& createGuid) {
    platform::Guid guid;
    // Each failed request counts; after ten, the fallback is used.
    for (int failures = 0; failures < 10; ++failures) {
        if (createGuid(guid)) return FormatGuid(guid);
    }
    return FallbackId();
}

std::string NewDistinctId() {
    return NewDistinctId([](platform::Guid& g) { return platform::CreateGuid(g); });
}

}  // namespace tarvo::tracking
