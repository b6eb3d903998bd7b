// The local time follows the time-zone rules the system keeps for the year in
// question. FILETIME starts in 1601, so earlier times (and those past the
// system's year 30827) cannot be represented here.
#include "platform/CalendarTime.h"

#include "platform/win32/Win32.h"

namespace platform {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;  // FILETIME counts 100 ns

}  // namespace

bool LocalTimeFromUnix(int64_t secondsSince1970, uint16_t milliseconds, LocalTime& out) {
    out = LocalTime{0, 0, 0, 0, 0, 0, 0};
    if (secondsSince1970 < -kSecondsFrom1601To1970 ||
        secondsSince1970 > (INT64_MAX / kTicksPerSecond) - kSecondsFrom1601To1970)
        return false;
    const uint64_t ticks = static_cast<uint64_t>(secondsSince1970 + kSecondsFrom1601To1970) * kTicksPerSecond;
    FILETIME ft{};
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc{}, local{};
    if (!::FileTimeToSystemTime(&ft, &utc)) return false;
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return false;
    out = LocalTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, milliseconds};
    return true;
}

}  // namespace platform
