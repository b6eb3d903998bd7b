#pragma once
// For the test programs that crash on purpose so that the crash filter can be
// checked in a real process. Include it once per program.

// The null store is the fault under test. The undefined-behaviour checker is
// kept out of this one function: it would report the store as an error of
// ours before the signal it is meant to raise. The empty assembly hides the
// pointer's value from the optimiser, which may otherwise drop or replace a
// store it can prove goes nowhere.
__attribute__((noinline, no_sanitize("undefined"))) inline void StoreThroughNull() {
    int* nowhere = nullptr;
    asm volatile("" : "+r"(nowhere));
    *nowhere = 1;
}

// The crash must end the program as it would without the sanitizers: killed
// by the signal, with no report. The address and thread checkers would
// otherwise take over SIGSEGV, print a report and exit with status 1 (or
// abort). Programs that install the crash filter still get the signal, since
// the checker then installs no handler of its own. The variables ASAN_OPTIONS
// and TSAN_OPTIONS still apply on top.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "handle_segv=0"; }
extern "C" __attribute__((used)) const char* __tsan_default_options() { return "handle_segv=0"; }
