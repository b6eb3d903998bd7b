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

std::wstring QuoteArgument(std::wstring_view a) {
    if (!a.empty() && a.find_first_of(L" \t\n\r\"") == std::wstring_view::npos) return std::wstring(a);
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes count only in front of a quote: double them there.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out.push_back(c);
    }
    out.append(slashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
    std::wstring out;
    for (size_t k = 0; k < arguments.size(); ++k) {
        if (k) out.push_back(L' ');
        if (k == 0) {
            // The program name cannot hold a quote; quote it only when it has spaces.
            const auto& p = arguments[0];
            if (p.empty() || p.find_first_of(L" \t") != std::wstring::npos) out += L"\"" + p + L"\"";
            else out += p;
        } else {
            out += QuoteArgument(arguments[k]);
        }
    }
    return out;
}

}  // namespace platform
