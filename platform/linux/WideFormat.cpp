/*
 * Formats wide printf-style text into a std::wstring through an in-memory stream, and lets a scope
 * switch the calling thread's character-type locale to a UTF-8 one, which is created once and
 * shared, restoring the previous locale when the scope ends.
 */
#include "platform/WideFormat.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

namespace platform {
namespace {

locale_t Utf8Locale() {
    static const locale_t loc = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    }();
    return loc;
}

}  // namespace

ScopedUtf8Locale::ScopedUtf8Locale() {
    if (locale_t loc = Utf8Locale()) m_previous = ::uselocale(loc);
}

ScopedUtf8Locale::~ScopedUtf8Locale() {
    if (m_previous) ::uselocale(static_cast<locale_t>(m_previous));
}

bool FormatWide(std::wstring& out, const wchar_t* format, va_list args) {
    wchar_t* buffer = nullptr;
    size_t size = 0;
    FILE* stream = ::open_wmemstream(&buffer, &size);
    if (!stream) return false;
    va_list copy;
    va_copy(copy, args);
    const int n = ::vfwprintf(stream, format, copy);
    va_end(copy);
    // The stream's buffer and size are final only once the stream is closed, so closing must come
    // before either is read.
    const bool closed = ::fclose(stream) == 0;
    const bool ok = n >= 0 && closed && buffer;
    if (ok) out.assign(buffer, size);
    ::free(buffer);
    return ok;
}

}  // namespace platform
