// A program that crashes on purpose, for the crash-filter tests:
//   crash_child MARKER_FILE segv|abort|fpe|hang-in-filter
#include "platform/CrashHandler.h"
#include "tests/support/DeliberateCrash.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static const char* g_marker = nullptr;
static bool g_hang = false;

static long Filter() {
    if (FILE* f = std::fopen(g_marker, "w")) {
        std::fputs("filtered", f);
        std::fclose(f);
    }
    while (g_hang) ::pause();
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_marker = argv[1];
    g_hang = std::strcmp(argv[2], "hang-in-filter") == 0;
    platform::SetCrashFilterTimeLimit(1);
    platform::InstallCrashFilter(&Filter);
    if (std::strcmp(argv[2], "abort") == 0) std::abort();
    if (std::strcmp(argv[2], "fpe") == 0) std::raise(SIGFPE);
    StoreThroughNull();
    return 0;
}
