/*
 * Holds the validation rules for identifiers, names and UTF-8 text. CheckId and CheckName report
 * their own failures, while IsValidUtf8 walks the text one encoded sequence at a time through
 * SequenceLength and writes nothing.
 */
#include "analytics/collector/Checks.h"

#include <string>

#include "analytics/collector/Diagnostics.h"

namespace usage_analytics {
namespace {

// Only ASCII letters, '$' and '_' match, so "$time" can start a name while any non-ASCII byte
// cannot.
bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_'; }

bool IsNameByte(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Length of the valid sequence starting at `p` (0 when invalid). `left` is
// the number of bytes available from `p` on.
size_t SequenceLength(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    // Printable ASCII plus tab, line feed and carriage return form one-byte sequences; every other
    // byte below 0x80, DEL included, reaches the last branch and fails.
    if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E)) return 1;
    // The allowed range of the second byte, then how many continuation bytes follow it.
    unsigned char lo = 0x80, hi = 0xBF;
    size_t length = 0;
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF have no branch, because continuation bytes cannot start
    // a sequence and 0xC0 or 0xC1 could only start an overlong form.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c == 0xE0) {
        lo = 0xA0, length = 3;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        length = 3;
    } else if (c == 0xED) {
        hi = 0x9F, length = 3;
    } else if (c == 0xF0) {
        lo = 0x90, length = 4;
    } else if (c >= 0xF1 && c <= 0xF3) {
        length = 4;
    } else if (c == 0xF4) {
        hi = 0x8F, length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this check also keeps the reads
    // below inside the buffer.
    if (left < length) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(p[i])) return 0;
    }
    return length;
}

}  // namespace

bool CheckId(std::string_view name, std::string_view value) {
    if (value.empty()) {
        WriteDiagnostic("The " + std::string(name) + " is empty.");
        return false;
    }
    // The length is counted in bytes, not characters: 255 bytes pass and 256 fail.
    if (value.size() > kMaxIdLength) {
        WriteDiagnostic("The " + std::string(name) + " is too long, max length is 255.");
        return false;
    }
    return true;
}

bool CheckName(std::string_view name, std::string_view value) {
    if (value.empty() || value.size() > kMaxNameLength) {
        WriteDiagnostic("The " + std::string(name) + " is empty or too long, max length is 100");
        return false;
    }
    bool ok = IsNameStart(static_cast<unsigned char>(value[0]));
    // The loop stops at the first bad byte: "1abc" fails on its first byte and "a-b" on its
    // second.
    for (size_t i = 1; ok && i < value.size(); ++i) ok = IsNameByte(static_cast<unsigned char>(value[i]));
    if (!ok) {
        WriteDiagnostic("The " + std::string(name) + " need to be a valid variable name.");
        return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view value) {
    const auto* p = reinterpret_cast<const unsigned char*>(value.data());
    size_t left = value.size();
    while (left > 0) {
        const size_t n = SequenceLength(p, left);
        if (n == 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace usage_analytics
