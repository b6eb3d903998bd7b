#include "platform/CommandLine.h"

// Quoting is the same text on every system: it must survive the Windows
// splitter, whichever system builds the command line.
namespace platform {

std::wstring QuoteArgument(std::wstring_view a) {
    if (!a.empty() && a.find_first_of(L" \t\n\r\"") == std::wstring_view::npos) return std::wstring(a);
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        if (c == L'"') {
            out.append(slashes * 2 + 1, L'\\');
        } else {
            out.append(slashes, L'\\');
        }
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
