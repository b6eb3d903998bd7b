/*
 * Converts between argument lists and one wide command line. GetCommandLine reads the
 * NUL-separated arguments in /proc/self/cmdline and joins them. SplitCommandLine splits a string
 * back into arguments using backslash-and-quote rules.
 */
#include "platform/CommandLine.h"

#include "platform/Text.h"

#include <fstream>
#include <iterator>

namespace platform {

std::wstring GetCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // If the file cannot be opened, raw stays empty and an empty list is joined.
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> args;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        args.push_back(Utf8ToWide(std::string_view(raw).substr(start, end - start)));
        // Skipping the NUL means the trailing terminator ends the loop without adding an empty
        // argument.
        start = end + 1;
    }
    return JoinCommandLine(args);
}

// The first element is always present, even when it is empty. Later arguments follow separate
// rules for backslashes and quotes.
std::vector<std::wstring> SplitCommandLine(std::wstring_view cl) {
    std::vector<std::wstring> args;
    size_t i = 0;
    const size_t n = cl.size();
    auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };

    // The program name: quotes group, backslashes are literal.
    {
        std::wstring arg;
        // An unterminated quote takes the rest of the string as the program name.
        if (i < n && cl[i] == L'"') {
            ++i;
            while (i < n && cl[i] != L'"') arg.push_back(cl[i++]);
            if (i < n) ++i;
        } else {
            while (i < n && !isSpace(cl[i])) arg.push_back(cl[i++]);
        }
        args.push_back(std::move(arg));
    }

    for (;;) {
        while (i < n && isSpace(cl[i])) ++i;
        if (i >= n) break;
        std::wstring arg;
        bool inQuotes = false;
        while (i < n) {
            const wchar_t c = cl[i];
            if (c == L'\\') {
                size_t slashes = 0;
                while (i < n && cl[i] == L'\\') {
                    ++slashes;
                    ++i;
                }
                // Backslashes count only before a quote. Three backslashes and a quote give one
                // backslash and a literal quote, while four give two backslashes and leave the
                // quote to toggle quoting.
                if (i < n && cl[i] == L'"') {
                    arg.append(slashes / 2, L'\\');
                    if (slashes % 2) {
                        arg.push_back(L'"');
                        ++i;
                    }
                    // An even count leaves the quote for the next round.
                } else {
                    arg.append(slashes, L'\\');
                }
            } else if (c == L'"') {
                // Inside quotes, a doubled quote gives one literal quote and quoting continues.
                if (inQuotes && i + 1 < n && cl[i + 1] == L'"') {
                    arg.push_back(L'"');
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else if (!inQuotes && isSpace(c)) {
                break;
            } else {
                arg.push_back(c);
                ++i;
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace platform
