/*
 * Converts between UTF-8 bytes and code points, and folds ASCII case for comparisons. DecodeUtf8
 * picks a sequence length from each lead byte and checks every continuation byte. A bad sequence
 * becomes one U+FFFD, and decoding resumes after the bytes it consumed. AppendUtf8 encodes a
 * single code point the other way. FoldCase and EqualsNoCase lower only A-Z, so every other
 * character must match exactly.
 */
#include "platform/common/Utf8.h"

#include "platform/Text.h"

namespace platform::utf8 {

std::u32string DecodeUtf8(std::string_view in) {
    std::u32string out;
    // Each loop pass pushes one code point and consumes at least one byte, so this single
    // reservation is never exceeded.
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            // Stray continuation bytes 0x80-0xBF, the overlong leads 0xC0/0xC1 and leads above
            // 0xF4 each become one U+FFFD.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The second byte's range depends on the lead byte (no overlong
        // forms, no surrogates, nothing past U+10FFFF).
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 == 0xE0) lo = 0xA0;
        else if (b0 == 0xED) hi = 0x9F;
        else if (b0 == 0xF0) lo = 0x90;
        else if (b0 == 0xF4) hi = 0x8F;
        int got = 1;
        // Stops at the end of input or at the first byte that cannot continue the sequence; got
        // then counts the lead byte plus the valid continuations.
        for (; got < len && i + got < n; ++got) {
            const auto b = static_cast<unsigned char>(in[i + got]);
            if (got == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        // For a truncated sequence such as E2 82 followed by 'A', got is 2, so one U+FFFD replaces
        // both bytes and 'A' is decoded next.
        if (got < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += got > 1 ? got : 1;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // This is the four-byte form for U+10000 to U+10FFFF; for example, U+1F600 gives F0 9F 98
        // 80.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace platform::utf8

namespace platform {

// Case folding for the names the system compares without case (ASCII only,
// as the profile and registry names need).
std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform
