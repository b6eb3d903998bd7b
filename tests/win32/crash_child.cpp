// Crashes on purpose with the crash filter installed, for the crash-filter
// tests:
//   crash_child access|stack|divide|abort|throw|hang|fault-in-filter REPORT_FILE
//   crash_child bare-stack   (overflows its stack with no filter installed:
//                             what the system itself makes of that)
// The filter sends two reports, one line each appended to REPORT_FILE, the
// way the installer's filter sends its two events; "hang" then never
// returns, "fault-in-filter" faults after the first. (Standard output is no
// place for them: a debugger started for the crash may write there.)
#include "platform/CrashHandler.h"
#include "platform/win32/Win32.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>

namespace {

const wchar_t* g_mode = L"";
const wchar_t* g_reportFile = L"";

void Report(const char* line) {
    HANDLE file = ::CreateFileW(g_reportFile, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    ::CloseHandle(file);
}

__attribute__((noinline)) void StoreThroughNull() {
    int* nowhere = nullptr;
    asm volatile("" : "+r"(nowhere));
    *nowhere = 1;
}

volatile int g_depthLimit = INT_MAX;  // never reached: the stack ends first

__attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

long Filter() {
    Report("report 1\n");
    if (std::wcscmp(g_mode, L"fault-in-filter") == 0) StoreThroughNull();
    Report("report 2\n");
    if (std::wcscmp(g_mode, L"hang") == 0) ::Sleep(INFINITE);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wcscmp(argv[1], L"bare-stack") == 0) return Recurse(0);
    if (argc < 3) return 2;
    g_mode = argv[1];
    g_reportFile = argv[2];
    // A hang must be cut short; a second fault must not wait for the limit.
    platform::SetCrashFilterTimeLimit(std::wcscmp(g_mode, L"hang") == 0 ? 1 : 60);
    platform::InstallCrashFilter(&Filter);
    if (std::wcscmp(g_mode, L"stack") == 0) return Recurse(0);
    if (std::wcscmp(g_mode, L"divide") == 0) {
        // Both operands unknown, so the compiler cannot turn the division into a test.
        volatile int numerator = 1, zero = 0;
        return numerator / zero;
    }
    if (std::wcscmp(g_mode, L"abort") == 0) std::abort();
    if (std::wcscmp(g_mode, L"throw") == 0) throw std::runtime_error("nobody catches this");
    StoreThroughNull();
    return 0;
}
