#pragma once
// The tracker layer's error: invalid input to an event operation, an
// enumeration value out of range, a failed initialisation. Raised inside the
// tracker only; TvTrackerWrapper stops every one of them at the interface.
#include <exception>
#include <string>

namespace tarvo::tracking {

class TvException : public std::exception {
public:
    TvException(std::string message, std::string function, std::string file, int line)
        : m_message(std::move(message)), m_function(std::move(function)), m_file(std::move(file)), m_line(line) {}

    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& function() const { return m_function; }
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_message;
    std::string m_function;
    std::string m_file;
    int m_line;
};

// Throws a TvException naming `function` and the caller's source position.
// (The builtins rather than std::source_location: clang 14 with this
// standard library lacks the latter.)
[[noreturn]] inline void RaiseTv(std::string message, std::string function, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE()) {
    throw TvException(std::move(message), std::move(function), file, line);
}

}  // namespace tarvo::tracking
