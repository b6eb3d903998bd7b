#pragma once
// The process command line in Windows form. Linux hands a program an argv;
// we rebuild the single command-line text from it with Windows quoting so the
// configuration code sees what it would see on Windows, and split command
// lines (ours and a child's) with the Windows splitting rules.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The current process's command line, rebuilt from /proc/self/cmdline.
std::wstring GetCommandLine();

// CommandLineToArgvW rules: whitespace separates; quotes group and are
// removed; 2n backslashes + quote -> n backslashes and a quote toggle;
// 2n+1 backslashes + quote -> n backslashes and a literal quote; a doubled
// quote inside a quoted run is a literal quote; other backslashes are
// literal. The first argument (program name) ends at the first whitespace
// unless quoted, and backslashes in it are always literal.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// Quotes one argument so that SplitCommandLine gives it back unchanged.
std::wstring QuoteArgument(std::wstring_view argument);
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace platform
