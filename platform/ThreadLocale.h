#pragma once
// Makes UTF-8 the character encoding of the calling thread's C locale for a
// scope, without touching other threads. Libraries that convert text through
// the C locale (the archive reader turns UTF-16 entry names into locale
// text) then keep non-ASCII names even when the process runs in the "C"
// locale. Does nothing when no UTF-8 locale is available.
namespace platform {

class ScopedUtf8Locale {
public:
    ScopedUtf8Locale();
    ~ScopedUtf8Locale();
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    void* m_locale = nullptr;
    void* m_previous = nullptr;
};

}  // namespace platform
