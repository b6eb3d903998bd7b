#pragma once
// Wide formatted printing into a string of the exact size, with narrow
// arguments read as UTF-8 regardless of the process locale.
#include <cstdarg>
#include <string>

namespace platform {

// Sets the calling thread's character type to UTF-8 for its lifetime.
class ScopedUtf8Locale {
public:
    ScopedUtf8Locale();
    ~ScopedUtf8Locale();
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    void* m_previous = nullptr;
};

// Formats with the local vswprintf conventions ("%ls" wide, "%s" narrow).
// False on a format or encoding error or when memory runs out.
bool FormatWide(std::wstring& out, const wchar_t* format, va_list args);

}  // namespace platform
