/*
 * Reads the local wall-clock time with milliseconds, and the system's 32-bit millisecond tick
 * count, which wraps.
 */
#include "platform/Clock.h"

#include "platform/win32/Win32.h"

namespace platform {

LocalTime GetLocalTime() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

uint32_t GetTickCount() { return ::GetTickCount(); }

}  // namespace platform
