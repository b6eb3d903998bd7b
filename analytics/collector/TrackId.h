#pragma once
// Record ids: two pseudo-random digits, three pseudo-random digits and the
// last four digits of the current millisecond time, read as one decimal
// number (at most 999999999). Thread-safe; the generator is seeded once.
#include <cstdint>

namespace usage_analytics {

// Seeds the generator with the current time in seconds; later calls are
// ignored.
void SeedTrackIds();
[[nodiscard]] int64_t NewTrackId();
// The id for given draws and time, for tests.
[[nodiscard]] int64_t ComposeTrackId(uint32_t r1, uint32_t r2, int64_t nowMilliseconds);
// Milliseconds since 1970-01-01 UTC.
[[nodiscard]] int64_t NowMilliseconds();

}  // namespace usage_analytics
