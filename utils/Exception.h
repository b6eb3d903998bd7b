#pragma once
#include <stdexcept>
#include <string>

namespace Utils {

// Thrown only where starting a child process fails; its text is the message
// in the ANSI code page.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::wstring& message = {});
};

}  // namespace Utils
