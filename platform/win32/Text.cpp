// Code pages through the system's converters. Unlike the POSIX build, code
// page 0 is the real ANSI code page of the system (936 on a Chinese Windows,
// 1252 on a Western one), and wchar_t is a UTF-16 code unit, so the UTF-16
// conversions only replace unpaired surrogates.
//
// Undecodable input becomes U+FFFD on every Windows version, as on the
// other platform: UTF-8 is decoded here (the system's decoder drops or
// counts broken sequences differently from one version to the next), and
// for other code pages a text the system refuses is converted one character
// at a time, each refused byte giving one U+FFFD.
#include "platform/Text.h"

#include "platform/common/Utf8.h"
#include "platform/win32/Win32.h"

#include <climits>

namespace platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The strict conversion of a whole text; false when the system refuses it.
bool SystemToWide(std::string_view bytes, UINT codePage, DWORD flags, std::wstring& out) {
    out.clear();
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;
    const int n = static_cast<int>(bytes.size());
    const int chars = ::MultiByteToWideChar(codePage, flags, bytes.data(), n, nullptr, 0);
    if (chars <= 0) return false;
    out.resize(static_cast<size_t>(chars));
    return ::MultiByteToWideChar(codePage, flags, bytes.data(), n, out.data(), chars) == chars;
}

std::wstring ToWide(std::string_view bytes, UINT codePage) {
    std::wstring out;
    if (bytes.empty() || SystemToWide(bytes, codePage, MB_ERR_INVALID_CHARS, out)) return out;
    if (::GetLastError() != ERROR_NO_UNICODE_TRANSLATION) {
        // Code pages that take no flags (the ISO-2022 family ...) or unknown ones.
        SystemToWide(bytes, codePage, 0, out);
        return out;
    }
    // Character by character: the shortest prefix the system accepts (code
    // pages have characters of one to four bytes), else one refused byte.
    out.clear();
    std::wstring piece;
    for (size_t i = 0; i < bytes.size();) {
        size_t taken = 0;
        for (size_t len = 1; len <= 4 && i + len <= bytes.size() && !taken; ++len)
            if (SystemToWide(bytes.substr(i, len), codePage, MB_ERR_INVALID_CHARS, piece)) taken = len;
        if (taken) {
            out += piece;
            i += taken;
        } else {
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

std::string FromWide(std::wstring_view text, UINT codePage) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int n = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(codePage, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    if (::WideCharToMultiByte(codePage, 0, text.data(), n, out.data(), bytes, nullptr, nullptr) != bytes) return {};
    return out;
}

// UTF-8 to UTF-16; each maximal invalid subsequence becomes one U+FFFD.
std::wstring DecodeUtf8(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    for (char32_t cp : utf8::DecodeUtf8(in)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            cp = kReplacement;
        }
        utf8::AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace

std::wstring MultiByteToWide(std::string_view bytes, unsigned codePage) {
    if (codePage == kCodePageUtf8) return DecodeUtf8(bytes);
    return ToWide(bytes, codePage == kCodePageAnsi ? CP_ACP : codePage);
}

std::string WideToMultiByte(std::wstring_view text, unsigned codePage) {
    if (codePage == kCodePageUtf8) return EncodeUtf8(text);
    return FromWide(text, codePage == kCodePageAnsi ? CP_ACP : codePage);
}

std::wstring Utf8ToWide(std::string_view bytes) { return DecodeUtf8(bytes); }

std::string WideToUtf8(std::wstring_view text) { return EncodeUtf8(text); }

std::u16string WideToUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

std::wstring Utf16ToWide(std::u16string_view units) {
    std::wstring out(units.begin(), units.end());
    // Stored data may hold a broken pair; the text keeps its place with U+FFFD.
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i])) {
            out[i] = kReplacement;
        }
    }
    return out;
}

}  // namespace platform
