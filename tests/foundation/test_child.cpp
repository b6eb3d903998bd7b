// A program the child-process tests start, the same on every target:
//   test_child args ARG...   prints each argument followed by "|"
//   test_child lines CODE    prints two lines, waits 0.3 s, ends with CODE
//   test_child crash         stores through a null pointer
//   test_child wait          ends when its standard input does
//   test_child hold NAME     takes the installer guard NAME, prints "held",
//                            then waits as "wait" does
// Arguments are read from the command line in its Windows form, so that
// they arrive whole (UTF-8 output) whatever the narrow code page.
#include "platform/CommandLine.h"
#include "platform/Text.h"
#include "tests/support/DeliberateCrash.h"
#include "utils/SingleInstance.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WaitForEndOfInput() {
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {}
}

}  // namespace

int main() {
#ifdef _WIN32
    // The bytes as written: no "\r" before each "\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::wstring> args = platform::SplitCommandLine(platform::GetCommandLine());
    if (args.size() < 2) return 2;
    const std::wstring& mode = args[1];
    if (mode == L"args") {
        for (size_t i = 2; i < args.size(); ++i) Print(platform::WideToUtf8(args[i]) + "|");
        return 0;
    }
    if (mode == L"lines" && args.size() == 3) {
        Print("Progress=1\n\xE4\xB8\xAD\xE6\x96\x87\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::stoi(args[2]);
    }
    if (mode == L"crash") {
        StoreThroughNull();
        return 0;
    }
    if (mode == L"wait") {
        WaitForEndOfInput();
        return 0;
    }
    if (mode == L"hold" && args.size() == 3) {
        Utils::SingleInstance guard(args[2]);
        if (!guard.Acquire()) return 3;
        Print("held\n");
        WaitForEndOfInput();
        return 0;
    }
    return 2;
}
