#include "utils/Log.h"

#include "platform/DebugOutput.h"
#include "utils/Format.h"

#include <cstdarg>

namespace Utils {

void WriteLog(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring line = FormatStringV(format, args);
    va_end(args);
    if (!line.empty()) platform::OutputDebugString(line);
}

std::wstring QualifiedFunctionName(const char* pretty) {
    // Drop argument lists and template arguments at every depth.
    std::string flat;
    int depth = 0;
    bool lambda = false;
    for (const char* p = pretty; *p; ++p) {
        const char c = *p;
        if (c == '(' || c == '<' || c == '[' || c == '{') {
            if (depth == 0 && c == '<' && std::string_view(p).rfind("<lambda", 0) == 0) lambda = true;
            ++depth;
            continue;
        }
        if (c == ')' || c == '>' || c == ']' || c == '}') {
            if (depth > 0) --depth;
            continue;
        }
        if (depth == 0) flat.push_back(c);
    }
    // The name is the last space-separated token ("void A::b" -> "A::b").
    size_t sp = flat.find_last_of(' ');
    std::string name = sp == std::string::npos ? flat : flat.substr(sp + 1);
    // Lambdas: "A::Start::" (its call operator's remains) -> "A::Start::lambda".
    while (name.size() > 2 && name.compare(name.size() - 2, 2, "::") == 0 && !lambda) name.resize(name.size() - 2);
    if (lambda) {
        while (name.size() >= 2 && name.compare(name.size() - 2, 2, "::") == 0) name.resize(name.size() - 2);
        name += "::lambda";
    }
    return std::wstring(name.begin(), name.end());
}

}  // namespace Utils
