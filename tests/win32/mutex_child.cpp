// Tries the single-instance lock named by its argument: prints "held" and
// keeps it until its standard input ends (exit 0), or prints "busy" (exit 1).
#include "platform/NamedMutex.h"
#include "platform/win32/Win32.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    platform::NamedMutex mutex;
    const bool held = mutex.TryAcquire(argv[1]);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), held ? "held\n" : "busy\n", 5, &written, nullptr);
    if (!held) return 1;
    char buffer[64];
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {}
    mutex.Release();
    return 0;
}
