// Anonymous pipes cannot be waited on with the system's wait functions, so
// readiness is polled with PeekNamedPipe, a millisecond at first and at most
// ten between looks. The descriptors are the pipe handles of ChildProcess.
#include "platform/PipeWait.h"

#include "platform/win32/Win32.h"

namespace platform {
namespace {

// Data waiting, the writers gone, or the handle unusable: a read returns at once.
bool Ready(int fd) {
    DWORD available = 0;
    if (!::PeekNamedPipe(win32::IntToHandle(fd), nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
}

}  // namespace

bool WaitReadable(int fd, int timeoutMs) {
    if (fd < 0) return true;  // a read fails at once
    return WaitReadable(fd, -1, timeoutMs) != 0;
}

int WaitReadable(int first, int second, int timeoutMs) {
    const DWORD start = ::GetTickCount();
    DWORD pause = 1;
    for (;;) {
        const int ready = (first >= 0 && Ready(first) ? 1 : 0) | (second >= 0 && Ready(second) ? 2 : 0);
        if (ready) return ready;
        if (first < 0 && second < 0 && timeoutMs < 0) return 0;  // nothing could ever become ready
        const DWORD waited = ::GetTickCount() - start;
        if (timeoutMs >= 0 && waited >= static_cast<DWORD>(timeoutMs)) return 0;
        DWORD sleep = pause;
        if (timeoutMs >= 0 && sleep > static_cast<DWORD>(timeoutMs) - waited)
            sleep = static_cast<DWORD>(timeoutMs) - waited;
        ::Sleep(sleep);
        if (pause < 10) ++pause;
    }
}

long ReadPipe(int fd, char* buffer, size_t size) {
    if (fd < 0) return -1;
    const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (::ReadFile(win32::IntToHandle(fd), buffer, want, &got, nullptr)) return static_cast<long>(got);
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

}  // namespace platform
