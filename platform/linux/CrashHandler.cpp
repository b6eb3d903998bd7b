// The Linux form. The signal handler does only what is safe in a signal
// handler: the first crash claims the report, wakes the reporter thread
// through a pipe and waits, up to the time limit, for the reporter's answer on
// a second pipe; then the default action is restored and the signal raised
// again, so the process still dies by it. The reporter thread, started with
// the filter, runs the filter on a stack and a heap arena of its own, so a
// crash on a thread that holds its allocator's lock, or has no stack left, is
// still reported.
//
// The reporter waits in read() for the life of the process and is never
// joined: it ends with the process, at exit or by the crash it reported.
#include "platform/CrashHandler.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
std::atomic<CrashFilter> g_filter{nullptr};
// Long enough for a crash report to wait out a few 3-second requests.
std::atomic<unsigned> g_timeLimit{15};
std::atomic<bool> g_claimed{false};
std::atomic<pid_t> g_reporterThread{0};
// The process the reporter runs in: a forked child has none.
std::atomic<pid_t> g_reporterProcess{0};
// The handler writes one byte to wake the reporter; the reporter writes one
// byte to done when the filter has returned, and nobody reads it, so every
// waiting handler sees it. -1 until the reporter runs.
std::atomic<int> g_wakeRead{-1}, g_wakeWrite{-1}, g_doneRead{-1}, g_doneWrite{-1};

long MillisecondsSince(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// Until the reporter is done or the time limit has passed, whichever is first.
void WaitForReport() {
    const int done = g_doneRead.load();
    if (done < 0) return;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const long limit = static_cast<long>(g_timeLimit.load()) * 1000L;
    for (long left = limit; left > 0; left = limit - MillisecondsSince(start)) {
        pollfd ready{done, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(std::min<long>(left, INT_MAX)));
        if (n > 0 || (n < 0 && errno != EINTR)) return;
    }
}

// The handler may run where another thread held the allocator's lock when
// it was copied (a forked child of a process whose reporter was allocating),
// so it must not allocate. The address checker's bookkeeping before a call
// that does not return does (it asks for the thread's stack), and it is kept
// out of the handler's functions.
#define ZX_HANDLER_CODE __attribute__((no_sanitize("address")))

[[noreturn]] ZX_HANDLER_CODE void DieBy(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    // The signal is blocked while its handler runs (and a sanitizer runtime
    // may block every signal around handlers); the raise must still end us.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

ZX_HANDLER_CODE void OnCrash(int sig) {
    // A fault inside the filter, or a crash with no reporter to wake (none
    // started, or a forked child): nothing to wait for.
    if (::gettid() == g_reporterThread.load() || ::getpid() != g_reporterProcess.load()) DieBy(sig);
    if (!g_claimed.exchange(true)) {
        const int wake = g_wakeWrite.load();
        const char byte = static_cast<char>(sig);
        ssize_t written = -1;
        while (wake >= 0 && (written = ::write(wake, &byte, 1)) < 0 && errno == EINTR) {}
        if (written != 1) DieBy(sig);
    }
    // A crash on another thread while the first one reports waits for that
    // report too, rather than cut it short.
    WaitForReport();
    DieBy(sig);
}

void* ReporterMain(void*) {
    g_reporterThread.store(::gettid());
    PrepareThreadForCrashReports();
    // Signals meant for the process go to other threads; a fault of the
    // filter itself still reaches the handler.
    sigset_t others;
    sigfillset(&others);
    for (int s : kSignals) sigdelset(&others, s);
    ::pthread_sigmask(SIG_SETMASK, &others, nullptr);
    // This thread takes its own heap arena now, while no crash can hold a
    // lock that choosing one needs.
    void* volatile warm = std::malloc(64);
    std::free(warm);

    char byte = 0;
    ssize_t n;
    while ((n = ::read(g_wakeRead.load(), &byte, 1)) < 0 && errno == EINTR) {}
    if (n != 1) return nullptr;  // the wake pipe is never closed; nothing to report
    try {
        if (CrashFilter f = g_filter.load()) f();
    } catch (...) {
        // Nothing may leave the filter; the crash goes on as it would have.
    }
    const char done = 1;
    while (::write(g_doneWrite.load(), &done, 1) < 0 && errno == EINTR) {}
    return nullptr;
}

// Once per process. Without a reporter (no pipe, no thread) a crash ends the
// process unreported: the filter never runs inside the handler.
bool StartReporter() {
    int wake[2], done[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) return false;
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(wake[0]);
        ::close(wake[1]);
        return false;
    }
    g_wakeRead.store(wake[0]);
    g_doneWrite.store(done[1]);
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attr, &ReporterMain, nullptr) == 0;
    ::pthread_attr_destroy(&attr);
    if (!started) {
        for (int fd : {wake[0], wake[1], done[0], done[1]}) ::close(fd);
        g_wakeRead.store(-1);
        g_doneWrite.store(-1);
        return false;
    }
    g_wakeWrite.store(wake[1]);
    g_doneRead.store(done[0]);
    g_reporterProcess.store(::getpid());
    return true;
}

}  // namespace

void InstallCrashFilter(CrashFilter filter) {
    g_filter.store(filter);
    PrepareThreadForCrashReports();
    static const bool reporter = StartReporter();
    (void)reporter;
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

void SetCrashFilterTimeLimit(unsigned seconds) { g_timeLimit.store(seconds ? seconds : 1); }

}  // namespace platform
