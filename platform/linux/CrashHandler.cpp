#include "platform/CrashHandler.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashFilter> g_filter{nullptr};
// Long enough for a crash report to wait out a few 3-second requests.
std::atomic<unsigned> g_timeLimit{15};
std::atomic_flag g_inFilter = ATOMIC_FLAG_INIT;

void RestoreDefaults() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

void OnCrash(int sig) {
    // Only the first faulting thread reports; a second fault (also inside the
    // filter) goes straight to the default action.
    if (!g_inFilter.test_and_set()) {
        // If the report hangs, SIGALRM's default action ends the process.
        struct sigaction alarmAction {};
        alarmAction.sa_handler = SIG_DFL;
        ::sigaction(SIGALRM, &alarmAction, nullptr);
        // The faulting thread may run this handler with SIGALRM blocked (a
        // thread that blocks it, or a sanitizer runtime that blocks every
        // signal around handlers); the bound must hold all the same.
        sigset_t alarmOnly;
        sigemptyset(&alarmOnly);
        sigaddset(&alarmOnly, SIGALRM);
        ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
        ::alarm(g_timeLimit.load());
        if (CrashFilter f = g_filter.load()) f();
        ::alarm(0);
    }
    RestoreDefaults();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

// Each thread that may fault needs an alternate stack for stack overflows;
// the main thread gets one here, which covers the common case.
void InstallAltStack() {
    static char* stack = nullptr;
    if (stack) return;
    // The filter sends a report (TLS included), which needs a real stack.
    const size_t size = 512 * 1024;
    stack = static_cast<char*>(std::malloc(size));
    if (!stack) return;
    stack_t ss {};
    ss.ss_sp = stack;
    ss.ss_size = size;
    ::sigaltstack(&ss, nullptr);
}

}  // namespace

void InstallCrashFilter(CrashFilter filter) {
    g_filter.store(filter);
    InstallAltStack();
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

void SetCrashFilterTimeLimit(unsigned seconds) { g_timeLimit.store(seconds ? seconds : 1); }

}  // namespace platform
