/*
 * Writes formatted trace lines to the debugger output and turns a compiler's pretty function
 * signature into the short qualified name that the log prefix shows.
 */
#include "utils/Log.h"

#include "platform/DebugOutput.h"
#include "utils/Format.h"

#include <cstdarg>
#include <initializer_list>
#include <string_view>

namespace Utils {

void WriteLog(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring line = FormatStringV(format, args);
    va_end(args);
    // A failed or empty format writes nothing.
    if (!line.empty()) platform::OutputDebugString(line);
}

std::wstring QualifiedFunctionName(const char* pretty) {
    std::string_view text(pretty);
    // The name ends at the first top-level "(" (the argument list); template
    // arguments before it do not count.
    size_t open = std::string_view::npos;
    int angle = 0;
    // angle counts "<" against ">", so a "(" inside template arguments, as in "f<int(*)()>", is
    // not taken as the argument list.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') ++angle;
        else if (text[i] == '>' && angle > 0) --angle;
        else if (text[i] == '(' && angle == 0) {
            open = i;
            break;
        }
    }
    // Without a top-level "(", open stays npos and substr keeps the whole text.
    std::string_view head = text.substr(0, open);
    // Drop template arguments, then keep the last space-separated token
    // ("static std::vector<int> A::f" -> "A::f").
    std::string flat;
    int depth = 0;
    for (char c : head) {
        if (c == '<') ++depth;
        else if (c == '>' && depth > 0) --depth;
        else if (depth == 0) flat.push_back(c);
    }
    // The last space-separated token drops the return type and any leading words such as "static".
    const size_t sp = flat.find_last_of(' ');
    std::string name = sp == std::string::npos ? flat : flat.substr(sp + 1);
    for (const std::string_view noise : {"{anonymous}::", "(anonymous namespace)::"}) {
        // Every occurrence is removed, wherever it is, for both spellings of the anonymous
        // namespace.
        for (size_t at; (at = name.find(noise)) != std::string::npos;) name.erase(at, noise.size());
    }
    while (name.rfind("::", 0) == 0) name.erase(0, 2);
    // A lambda's signature names its enclosing function before the "(" and has ")::<lambda" after
    // the argument list. The name found is therefore the enclosing one, and "::lambda" is
    // appended.
    if (open != std::string_view::npos && text.substr(open).find(")::<lambda") != std::string_view::npos)
        name += "::lambda";
    // The name is widened one char at a time, which keeps ASCII names intact.
    return std::wstring(name.begin(), name.end());
}

}  // namespace Utils
