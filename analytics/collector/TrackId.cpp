/*
 * Makes numeric record ids from two draws of one shared Mersenne Twister and the current
 * millisecond time. The generator and its seeded flag share one mutex, so SeedTrackIds and
 * NewTrackId may run on any thread. NewTrackId seeds the generator itself if SeedTrackIds has not
 * run.
 */
#include "analytics/collector/TrackId.h"

#include "platform/Mutex.h"

#include <chrono>
#include <random>
#include <string>

namespace usage_analytics {
namespace {

// Records are queued from several threads; the generator is not thread-safe.
platform::Mutex g_mutex;
std::mt19937 g_generator ZX_GUARDED_BY(g_mutex);
bool g_seeded ZX_GUARDED_BY(g_mutex) = false;

std::string LastDigits(int64_t value, size_t count) {
    const std::string text = std::to_string(value);
    // Shorter text is returned whole.
    return text.size() <= count ? text : text.substr(text.size() - count);
}

}  // namespace

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SeedTrackIds() {
    platform::MutexLock lock(g_mutex);
    if (g_seeded) return;
    g_generator.seed(static_cast<std::mt19937::result_type>(NowMilliseconds() / 1000));
    g_seeded = true;
}

int64_t ComposeTrackId(uint32_t r1, uint32_t r2, int64_t nowMilliseconds) {
    // For r1 = 250, r2 = 5000 and time 987654321: 250 % 99 + 100 = 152 gives "52", 5000 % 999 +
    // 1000 = 1005 gives "005", and the time gives "4321", so the id is 520054321.
    const std::string text =
        LastDigits(r1 % 99 + 100, 2) + LastDigits(r2 % 999 + 1000, 3) + LastDigits(nowMilliseconds, 4);
    // Leading zeros vanish here, so when r1 % 99 is 0 the id has fewer than nine digits.
    return std::stoll(text);
}

int64_t NewTrackId() {
    uint32_t r1 = 0, r2 = 0;
    {
        platform::MutexLock lock(g_mutex);
        if (!g_seeded) {
            g_generator.seed(static_cast<std::mt19937::result_type>(NowMilliseconds() / 1000));
            g_seeded = true;
        }
        r1 = g_generator();
        r2 = g_generator();
    }
    return ComposeTrackId(r1, r2, NowMilliseconds());
}

}  // namespace usage_analytics
