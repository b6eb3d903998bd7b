// Wide formatting done here rather than by the run-time library: the
// library's wide functions read "%s" as a wide string on this platform and
// narrow arguments in the ANSI code page, while callers hand us the portable
// conventions ("%ls" wide, "%s" narrow UTF-8) and expect the results of the
// POSIX build. Numbers are still formatted by the library's (C99) narrow
// formatter, one conversion at a time.
//
// ScopedUtf8Locale: the run-time library of this build (msvcrt) has no UTF-8
// locale, so the scope changes nothing there; with a library that has one it
// sets it for the calling thread only.
#include "platform/WideFormat.h"

#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace platform {
namespace {

// Formats a wide format string and its variable arguments into a wide string by walking the format
// one character at a time. Literal text is copied, and each directive is parsed into a Conversion
// that AppendConversion uses to read its argument from the va_list and append the text. Numeric
// conversions are rebuilt as one-directive narrow formats for __mingw_snprintf, while strings,
// characters, pointers and %n are produced here. Output collects in a local string and reaches the
// caller only if every directive succeeds. ScopedUtf8Locale keeps the thread's previous LC_CTYPE
// name and thread-locale mode in a heap PreviousLocale until its destructor restores them.
struct PreviousLocale {
    int threadMode;
    std::string name;
};

// Size and Diff both read pointer-sized arguments, and LongDouble on an integer conversion reads a
// long long, as "ll" would.
enum class Length { None, Char, Short, Long, LongLong, LongDouble, Max, Size, Diff };

struct Conversion {
    std::string flags;  // "-+ #0"
    // -1 means the directive gave no width; likewise for precision.
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    wchar_t type = 0;
};

// Advances past the digits and saturates at INT_MAX, so "99999999999" yields INT_MAX instead of
// overflowing; with no digit it returns 0 and leaves p where it was.
int ReadNumber(const wchar_t*& p) {
    long long n = 0;
    while (*p >= L'0' && *p <= L'9') {
        n = n * 10 + (*p++ - L'0');
        if (n > INT_MAX) n = INT_MAX;
    }
    return static_cast<int>(n);
}

// Leaves p on the conversion letter: "I64" reads as LongLong, "I32" as a plain int, and a bare "I"
// as Size; an unknown letter is not consumed.
Length ReadLength(const wchar_t*& p) {
    switch (*p) {
    case L'h':
        ++p;
        if (*p == L'h') return ++p, Length::Char;
        return Length::Short;
    case L'l':
        ++p;
        if (*p == L'l') return ++p, Length::LongLong;
        return Length::Long;
    case L'q': return ++p, Length::LongLong;
    case L'L': return ++p, Length::LongDouble;
    case L'j': return ++p, Length::Max;
    case L'z': return ++p, Length::Size;
    case L't': return ++p, Length::Diff;
    case L'I':
        if (p[1] == L'6' && p[2] == L'4') return p += 3, Length::LongLong;
        if (p[1] == L'3' && p[2] == L'2') return p += 3, Length::None;
        return ++p, Length::Size;
    default: return Length::None;
    }
}

// Pads with spaces only, so the '0' flag has no effect here: width 5 and "ab" give "   ab", or "ab
// " with '-'.
void Pad(std::wstring& out, const std::wstring& text, const Conversion& c) {
    const bool left = c.flags.find('-') != std::string::npos;
    const size_t width = c.width > 0 ? static_cast<size_t>(c.width) : 0;
    const size_t fill = width > text.size() ? width - text.size() : 0;
    if (!left) out.append(fill, L' ');
    out += text;
    if (left) out.append(fill, L' ');
}

// One numeric conversion through the library's narrow formatter.
template <typename T>
bool AppendNumber(std::wstring& out, const Conversion& c, const char* length, T value) {
    // For example flags "-", width 8, precision 2, length "ll" and type 'd' rebuild "%-8.2lld".
    std::string narrow = "%" + c.flags;
    if (c.width >= 0) narrow += std::to_string(c.width);
    if (c.precision >= 0) narrow += "." + std::to_string(c.precision);
    narrow += length;
    narrow.push_back(static_cast<char>(c.type));
    // Most results fit in 128 bytes; a longer one, such as width 300, is measured by the first
    // call and formatted again into a buffer of n + 1.
    char small[128];
    const int n = __mingw_snprintf(small, sizeof small, narrow.c_str(), value);
    if (n < 0) return false;
    std::string text;
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        // The second pass must return the same length as the first, or the conversion fails.
        if (__mingw_snprintf(text.data(), text.size(), narrow.c_str(), value) != n) return false;
        text.resize(static_cast<size_t>(n));
    }
    out.append(text.begin(), text.end());  // digits, signs and letters: ASCII
    return true;
}

// Reads the argument at its promoted type and then narrows it, so "%hhd" given 300 yields 44
// through signed char.
long long SignedArgument(va_list& ap, Length length) {
    switch (length) {
    case Length::Char: return static_cast<signed char>(va_arg(ap, int));
    case Length::Short: return static_cast<short>(va_arg(ap, int));
    case Length::Long: return va_arg(ap, long);
    case Length::LongLong:
    case Length::LongDouble: return va_arg(ap, long long);
    case Length::Max: return va_arg(ap, intmax_t);
    case Length::Size:
    case Length::Diff: return va_arg(ap, ptrdiff_t);
    case Length::None: break;
    }
    return va_arg(ap, int);
}

// Same narrowing for unsigned types: "%hhu" given 300 yields 44 through unsigned char.
unsigned long long UnsignedArgument(va_list& ap, Length length) {
    switch (length) {
    case Length::Char: return static_cast<unsigned char>(va_arg(ap, unsigned));
    case Length::Short: return static_cast<unsigned short>(va_arg(ap, unsigned));
    case Length::Long: return va_arg(ap, unsigned long);
    case Length::LongLong:
    case Length::LongDouble: return va_arg(ap, unsigned long long);
    case Length::Max: return va_arg(ap, uintmax_t);
    case Length::Size:
    case Length::Diff: return va_arg(ap, size_t);
    case Length::None: break;
    }
    return va_arg(ap, unsigned);
}

// Strict UTF-8, as the POSIX build's UTF-8 locale reads narrow arguments:
// a byte sequence that is not UTF-8 is a formatting error.
bool DecodeNarrow(const char* s, std::wstring& text) {
    // Fails for a length above INT_MAX because MultiByteToWideChar takes an int count; an empty
    // string succeeds with empty text.
    const size_t n = std::strlen(s);
    text.clear();
    if (n == 0) return true;
    if (n > INT_MAX) return false;
    // The first call, with no buffer, returns the number of UTF-16 units needed; the second fills
    // exactly that many.
    const int chars = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, static_cast<int>(n), nullptr, 0);
    if (chars <= 0) return false;
    text.resize(static_cast<size_t>(chars));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, static_cast<int>(n), text.data(), chars) == chars;
}

// A null string prints as "(null)" unless the precision cuts it shorter.
std::wstring NullString(int precision) {
    // A precision of 3 therefore prints nothing, while 6 or none prints all six characters.
    return precision < 0 || precision >= 6 ? std::wstring(L"(null)") : std::wstring();
}

// "%ls" reads a wchar_t pointer; any other length reads a narrow UTF-8 pointer that is decoded
// before padding.
bool AppendString(std::wstring& out, const Conversion& c, va_list& ap) {
    std::wstring text;
    if (c.length == Length::Long) {
        const wchar_t* s = va_arg(ap, const wchar_t*);
        if (!s) {
            text = NullString(c.precision);
        } else if (c.precision >= 0) {
            // Reads at most precision units from the wide string.
            text.assign(s, ::wcsnlen(s, static_cast<size_t>(c.precision)));
        } else {
            text = s;
        }
    } else {
        const char* s = va_arg(ap, const char*);
        if (!s) {
            text = NullString(c.precision);
        } else {
            if (!DecodeNarrow(s, text)) return false;
            // The precision is applied after decoding, so it counts UTF-16 units of the result,
            // not bytes of the argument.
            if (c.precision >= 0 && text.size() > static_cast<size_t>(c.precision))
                text.resize(static_cast<size_t>(c.precision));
        }
    }
    Pad(out, text, c);
    return true;
}

bool AppendChar(std::wstring& out, const Conversion& c, va_list& ap) {
    const int value = va_arg(ap, int);                                     // wint_t and char both arrive as int
    if (c.length != Length::Long && (value & 0xFF) >= 0x80) return false;  // half a UTF-8 character
    // A wide character keeps its low 16 bits, so 0xE9 prints as é with "%lc" but fails with "%c"
    // (see the check above).
    Pad(out, std::wstring(1, static_cast<wchar_t>(c.length == Length::Long ? value & 0xFFFF : value & 0x7F)), c);
    return true;
}

// Takes the Conversion by value so the added '#' and 'x' do not reach the caller's copy; a
// non-null pointer prints as, for example, "0x1234".
bool AppendPointer(std::wstring& out, Conversion c, va_list& ap) {
    const void* p = va_arg(ap, const void*);
    if (!p) {
        Pad(out, L"(nil)", c);
        return true;
    }
    c.flags += '#';
    c.type = L'x';
    // Pointers are 64 bits wide in a 64-bit build, where long is 32.
    return AppendNumber(out, c, "ll", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
}

// Stores the count of wide units produced so far through a pointer of the type the length names.
void StoreCount(va_list& ap, Length length, size_t count) {
    switch (length) {
    case Length::Char: *va_arg(ap, signed char*) = static_cast<signed char>(count); break;
    case Length::Short: *va_arg(ap, short*) = static_cast<short>(count); break;
    case Length::Long: *va_arg(ap, long*) = static_cast<long>(count); break;
    case Length::LongLong:
    case Length::LongDouble: *va_arg(ap, long long*) = static_cast<long long>(count); break;
    case Length::Max: *va_arg(ap, intmax_t*) = static_cast<intmax_t>(count); break;
    case Length::Size:
    case Length::Diff: *va_arg(ap, ptrdiff_t*) = static_cast<ptrdiff_t>(count); break;
    case Length::None: *va_arg(ap, int*) = static_cast<int>(count); break;
    }
}

bool AppendConversion(std::wstring& out, Conversion& c, va_list& ap) {
    switch (c.type) {
    case L'd':
    // Every integer is widened to long long and printed with "ll", so the narrow formatter always
    // receives the type its directive names.
    case L'i': return AppendNumber(out, c, "ll", SignedArgument(ap, c.length));
    case L'u':
    case L'o':
    case L'x':
    case L'X': return AppendNumber(out, c, "ll", UnsignedArgument(ap, c.length));
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        if (c.length == Length::LongDouble) return AppendNumber(out, c, "L", va_arg(ap, long double));
        // A float argument arrives promoted to double, so only "L" needs a different read.
        return AppendNumber(out, c, "", va_arg(ap, double));
    case L's': return AppendString(out, c, ap);
    case L'c': return AppendChar(out, c, ap);
    case L'p': return AppendPointer(out, c, ap);
    // The count is the size of the output built so far, in wide units.
    case L'n': StoreCount(ap, c.length, out.size()); return true;
    default: return false;  // unknown conversion, or the format ended inside one
    }
}

}  // namespace

ScopedUtf8Locale::ScopedUtf8Locale() {
    // Switching to per-thread locales first confines the following setlocale calls to this thread.
    const int mode = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (mode == -1) return;  // no per-thread locales: other threads must not be touched
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because the string setlocale returns can be overwritten by its next call.
    const std::string saved = current ? current : "C";
    const char* set = std::setlocale(LC_CTYPE, ".UTF8");
    // The returned locale name is checked for a UTF-8 marker because the request can succeed
    // without producing UTF-8.
    const bool utf8 = set && (std::strstr(set, "65001") || std::strstr(set, "UTF8") || std::strstr(set, "utf8") ||
                              std::strstr(set, "UTF-8"));
    if (!utf8) {
        std::setlocale(LC_CTYPE, saved.c_str());
        // The previous thread mode is restored only when it differed from the one set above.
        if (mode != _ENABLE_PER_THREAD_LOCALE) ::_configthreadlocale(mode);
        return;
    }
    // The saved state is kept only on success; if the allocation fails the locale is restored
    // here, and the destructor finds nothing to undo.
    m_previous = new (std::nothrow) PreviousLocale{mode, saved};
    if (!m_previous) {
        std::setlocale(LC_CTYPE, saved.c_str());
        if (mode != _ENABLE_PER_THREAD_LOCALE) ::_configthreadlocale(mode);
    }
}

// Undoes the constructor in reverse order: the locale name first, then the thread mode.
ScopedUtf8Locale::~ScopedUtf8Locale() {
    auto* previous = static_cast<PreviousLocale*>(m_previous);
    if (!previous) return;
    std::setlocale(LC_CTYPE, previous->name.c_str());
    if (previous->threadMode != _ENABLE_PER_THREAD_LOCALE) ::_configthreadlocale(previous->threadMode);
    delete previous;
}

bool FormatWide(std::wstring& out, const wchar_t* format, va_list args) {
    if (!format) return false;
    va_list ap;
    // Works on a copy, so the caller's va_list is not consumed.
    va_copy(ap, args);
    std::wstring result;
    bool ok = true;
    // The loop stops at the first failed conversion, leaving the rest of the format unread.
    for (const wchar_t* p = format; *p && ok;) {
        if (*p != L'%') {
            result.push_back(*p++);
            continue;
        }
        ++p;
        if (*p == L'%') {
            result.push_back(L'%');
            ++p;
            continue;
        }
        Conversion c;
        // Each flag is kept once; an apostrophe is accepted and dropped.
        for (; *p && std::wcschr(L"-+ #0'", *p); ++p)
            if (*p != L'\'' && c.flags.find(static_cast<char>(*p)) == std::string::npos)  // grouping: none in C
                c.flags.push_back(static_cast<char>(*p));
        if (*p == L'*') {
            ++p;
            c.width = va_arg(ap, int);
            // A negative "*" width means left alignment with its magnitude; INT_MIN saturates to
            // INT_MAX because its negation cannot be represented.
            if (c.width < 0) {
                c.flags += '-';
                c.width = c.width == INT_MIN ? INT_MAX : -c.width;
            }
        } else if (*p >= L'0' && *p <= L'9') {
            c.width = ReadNumber(p);
        }
        if (*p == L'.') {
            ++p;
            if (*p == L'*') {
                ++p;
                c.precision = va_arg(ap, int);
                // A negative "*" precision counts as no precision, while "." followed by no digits
                // reads as precision 0.
                if (c.precision < 0) c.precision = -1;
            } else {
                c.precision = ReadNumber(p);
            }
        }
        c.length = ReadLength(p);
        c.type = *p;
        // A format that ends inside a directive, such as a trailing "%", is a failure.
        if (!c.type) {
            ok = false;
            break;
        }
        ++p;
        ok = AppendConversion(result, c, ap);
    }
    va_end(ap);
    // The caller's string is replaced only on success, so a failure leaves it unchanged.
    if (ok) out = std::move(result);
    return ok;
}

}  // namespace platform
