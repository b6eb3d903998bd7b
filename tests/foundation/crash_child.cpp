// A program that crashes on purpose, for the crash-filter tests:
//   crash_child MARKER_FILE segv|abort|fpe|divide|hang-in-filter
#include "platform/CrashHandler.h"
#include "tests/support/DeliberateCrash.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

static const char* g_marker = nullptr;
static bool g_hang = false;

static long Filter() {
    if (FILE* f = std::fopen(g_marker, "w")) {
        std::fputs("filtered", f);
        std::fclose(f);
    }
    while (g_hang) std::this_thread::sleep_for(std::chrono::seconds(1));
    return 0;
}

// An integer division by zero, which the processor itself refuses (both
// operands unknown to the compiler, so that a division is what it emits).
__attribute__((noinline)) static int DivideByZero() {
    volatile int seven = 7, zero = 0;
    return seven / zero;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_marker = argv[1];
    g_hang = std::strcmp(argv[2], "hang-in-filter") == 0;
    platform::SetCrashFilterTimeLimit(1);
    platform::InstallCrashFilter(&Filter);
    if (std::strcmp(argv[2], "abort") == 0) std::abort();
    if (std::strcmp(argv[2], "fpe") == 0) std::raise(SIGFPE);
    if (std::strcmp(argv[2], "divide") == 0) return DivideByZero();
    StoreThroughNull();
    return 0;
}
