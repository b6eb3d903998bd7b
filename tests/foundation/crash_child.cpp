// A program that crashes on purpose, for the crash-filter tests:
//   crash_child MARKER_FILE HOW
// HOW, on the main thread: segv | abort | fpe | divide;
//   hang-in-filter    a null store whose filter never returns (limit 1 s);
//   fault-in-filter   an abort whose filter then stores through null itself;
//   double-free       the allocator finds a block freed twice and aborts while
//                     it holds the lock of the main thread's heap (status 77
//                     where a sanitizer's allocator replaces the system's);
//   overflow-on-worker  endless recursion runs off a worker thread's stack;
//   segv-in-fork      a forked copy of the process stores through null; the
//                     parent exits with 128 + the signal that ended the copy,
//                     or 5 when the copy has not ended within 20 s.
// The filter builds its report on the heap, as a real report does, and then
// writes "filtered" to MARKER_FILE.
#include "platform/CrashHandler.h"
#include "tests/support/DeliberateCrash.h"
#include "utils/Thread.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const char* g_marker = nullptr;
bool g_hang = false;
bool g_faultInFilter = false;

long Filter() {
    // Larger than any per-thread cache of small blocks, so it takes the
    // allocator's lock.
    std::string report;
    report.reserve(16 * 1024);
    report = "filtered";
    if (FILE* f = std::fopen(g_marker, "w")) {
        std::fputs(report.c_str(), f);
        std::fclose(f);
    }
    if (g_faultInFilter) StoreThroughNull();
    while (g_hang) std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}

// An integer division by zero, which the processor itself refuses (both
// operands unknown to the compiler, so that a division is what it emits).
// The undefined-behaviour checker would stop it first, as it would the null
// store.
__attribute__((noinline, no_sanitize("undefined"))) int DivideByZero() {
    volatile int seven = 7, zero = 0;
    return seven / zero;
}

// Freed twice. The block is of a size the allocator keeps in no lock-free
// per-thread cache, and a free block is always checked against the main
// thread's arena, so the second free is refused, and the process aborted,
// under the lock of the arena the main thread allocates from.
__attribute__((noinline)) void FreeTwice() {
    void* volatile block = std::malloc(4000);
    void* volatile fence = std::malloc(4000);  // keeps the block off the top of the heap
    std::free(block);
    std::free(block);
    std::free(fence);
}

volatile bool g_stop = false;  // never set: keeps the recursion from being proven endless

__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (g_stop) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

constexpr bool kSystemAllocator =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

int RunWorker(Utils::Thread::Body body) {
    Utils::Thread worker(nullptr, L"worker", std::move(body));
    if (!worker.Start()) return 3;
    worker.Join();
    return 0;
}

// The allocator takes its locks only once a second thread has run, as one
// has in the installer long before any crash.
int DoubleFreeOnMainThread() {
    if (!kSystemAllocator) return 77;
    if (RunWorker([](void*) -> uint32_t { return 0; }) != 0) return 3;
    FreeTwice();
    return 0;
}

int OverflowOnWorker() {
    RunWorker([](void*) { return static_cast<uint32_t>(Recurse(0)); });
    return 0;  // the worker did not crash
}

// The copy has the handler but no reporter thread: nothing may wait for one.
int CrashInForkedCopy() {
#ifdef _WIN32
    return 2;
#else
    const pid_t copy = ::fork();
    if (copy == 0) {
        StoreThroughNull();
        ::_exit(0);
    }
    if (copy < 0) return 3;
    // A copy that hangs instead of dying must not hang the test with it.
    int status = 0;
    for (int waited = 0; ::waitpid(copy, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 20000) {
            ::kill(copy, SIGKILL);
            ::waitpid(copy, &status, 0);
            return 5;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 4;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_marker = argv[1];
    const char* how = argv[2];
    g_hang = std::strcmp(how, "hang-in-filter") == 0;
    g_faultInFilter = std::strcmp(how, "fault-in-filter") == 0;
    // Only a hang should ever wait for the limit; the tests time the others.
    platform::SetCrashFilterTimeLimit(g_hang ? 1 : 30);
    platform::InstallCrashFilter(&Filter);
    if (std::strcmp(how, "abort") == 0 || g_faultInFilter) std::abort();
    if (std::strcmp(how, "fpe") == 0) std::raise(SIGFPE);
    if (std::strcmp(how, "divide") == 0) return DivideByZero();
    if (std::strcmp(how, "double-free") == 0) return DoubleFreeOnMainThread();
    if (std::strcmp(how, "overflow-on-worker") == 0) return OverflowOnWorker();
    if (std::strcmp(how, "segv-in-fork") == 0) return CrashInForkedCopy();
    StoreThroughNull();
    return 0;
}
