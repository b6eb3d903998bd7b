// The process's own command line as the system keeps it, split by the
// system's splitter (CommandLineToArgvW). Where that splitter and the rules
// written in the header part ways (a doubled quote inside a quoted run also
// ends the run here), the system wins: it is what every Windows program that
// parses its command line this way sees.
#include "platform/CommandLine.h"

#include "platform/win32/Win32.h"

#include <shellapi.h>
#include "platform/SystemNameMacros.h"

namespace platform {

std::wstring GetCommandLine() {
    const wchar_t* line = ::GetCommandLineW();
    return line ? std::wstring(line) : std::wstring();
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine) {
    // An empty line would make the splitter answer with this program's path.
    if (commandLine.find_first_not_of(L" \t\r\n") == std::wstring_view::npos) return {std::wstring()};
    const std::wstring line(commandLine);
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(line.c_str(), &count);
    if (!argv) return {};
    std::vector<std::wstring> args(argv, argv + count);
    ::LocalFree(argv);
    return args;
}

}  // namespace platform
