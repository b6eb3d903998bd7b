// The Windows form: the process-wide unhandled-exception filter
// (SetUnhandledExceptionFilter) and the run-time library's abort signal. The
// filter runs on a thread of its own, because the faulting thread may have no
// stack left (a stack overflow) and the wait for that thread is what bounds
// it. Afterwards the system's own handling goes on (the filter answers
// "continue the search"), so the process still ends with the exception code;
// after an abort the run-time library ends it with exit code 3.
#include "platform/CrashHandler.h"

#include "platform/win32/Win32.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

std::atomic<CrashFilter> g_filter{nullptr};
// Long enough for a crash report to wait out a few 3-second requests.
std::atomic<unsigned> g_timeLimit{15};
std::atomic<bool> g_inFilter{false};

DWORD WINAPI FilterThread(void*) {
    try {
        if (CrashFilter f = g_filter.load()) f();
    } catch (...) {
        // Nothing may leave the filter; the crash goes on as it would have.
    }
    return 0;
}

// Only the first crash reports; a second one (also inside the filter) goes
// straight on to the system's handling.
void ReportOnce() {
    if (g_inFilter.exchange(true)) return;
    HANDLE thread = ::CreateThread(nullptr, 512 * 1024, &FilterThread, nullptr, 0, nullptr);
    if (!thread) {
        FilterThread(nullptr);  // unbounded, but better than no report
        return;
    }
    // If the report hangs, the system ends the process, the report with it.
    ::WaitForSingleObject(thread, g_timeLimit.load() * 1000u);
    ::CloseHandle(thread);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
    ReportOnce();
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
    ReportOnce();
    // Returning lets abort() end the process.
}

}  // namespace

void InstallCrashFilter(CrashFilter filter) {
    g_filter.store(filter);
    ::SetUnhandledExceptionFilter(&OnUnhandledException);
    std::signal(SIGABRT, &OnAbort);
}

void SetCrashFilterTimeLimit(unsigned seconds) { g_timeLimit.store(seconds ? seconds : 1); }

// The filter already runs on a fresh thread of its own, whatever stack the
// faulting thread has left: nothing to prepare per thread.
void PrepareThreadForCrashReports() {}

}  // namespace platform
