/*
 * Converts text between wide strings, UTF-8, UTF-16 and legacy code pages. UTF-8 goes through the
 * shared utf8 helpers, and the ANSI and UTF-8 code pages are treated alike. Other code pages map
 * to an iconv charset name and are converted in fixed-size chunks; input that cannot be converted
 * is replaced and skipped instead of failing the call. Each wchar_t holds one code point, and the
 * UTF-16 routines join and split surrogate pairs.
 */
#include "platform/Text.h"

#include "platform/common/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

namespace platform {
namespace {

using utf8::AppendUtf8;
using utf8::DecodeUtf8;
using utf8::kReplacement;

// An unknown code page gives an empty name, which makes both multibyte conversions return empty
// text. Pages 1250–1258 and the DOS pages 437, 850 and 866 become "CP" plus the number.
std::string IconvName(unsigned codePage) {
    switch (codePage) {
    case 936: return "GBK";
    case 54936: return "GB18030";
    case 950: return "BIG5";
    case 932: return "SHIFT_JIS";
    case 949: return "CP949";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 28591: return "ISO-8859-1";
    default:
        if (codePage >= 1250 && codePage <= 1258) return "CP" + std::to_string(codePage);
        if (codePage == 437 || codePage == 850 || codePage == 866) return "CP" + std::to_string(codePage);
        return {};
    }
}

// iconv one way; undecodable input bytes become U+FFFD (or '?' when encoding).
std::wstring IconvToWide(std::string_view in, const std::string& from) {
    iconv_t cd = iconv_open("WCHAR_T", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::wstring out;
    std::vector<wchar_t> buf(256);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = reinterpret_cast<char*>(buf.data());
        size_t dstLeft = buf.size() * sizeof(wchar_t);
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Output produced before iconv stopped is appended before the error is examined, so a
        // filled buffer is never lost.
        out.append(buf.data(), (buf.size() * sizeof(wchar_t) - dstLeft) / sizeof(wchar_t));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the output buffer filled; the loop goes round again with an empty
            // buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++src;
            --srcLeft;
            // Resets the converter's shift state after a skip so that stateful encodings resume
            // cleanly.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string IconvFromWide(std::wstring_view in, const std::string& to) {
    iconv_t cd = iconv_open(to.c_str(), "WCHAR_T");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buf(1024);
    char* src = reinterpret_cast<char*>(const_cast<wchar_t*>(in.data()));
    size_t srcLeft = in.size() * sizeof(wchar_t);
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            out.push_back('?');
            // Skips one whole wchar_t, not one byte, because the input is wide characters.
            src += sizeof(wchar_t);
            srcLeft -= sizeof(wchar_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view bytes) {
    const std::u32string cps = DecodeUtf8(bytes);
    return std::wstring(cps.begin(), cps.end());
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        // A wide string may carry UTF-16 surrogate pairs taken from stored data.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const char32_t lo = static_cast<char32_t>(text[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate
                // is passed on unchanged.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring MultiByteToWide(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    if (codePage == kCodePageAnsi || codePage == kCodePageUtf8) return Utf8ToWide(bytes);
    const std::string name = IconvName(codePage);
    if (name.empty()) return {};
    return IconvToWide(bytes, name);
}

std::string WideToMultiByte(std::wstring_view text, unsigned codePage) {
    if (text.empty()) return {};
    if (codePage == kCodePageAnsi || codePage == kCodePageUtf8) return WideToUtf8(text);
    const std::string name = IconvName(codePage);
    if (name.empty()) return {};
    return IconvFromWide(text, name);
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto cp = static_cast<char32_t>(wc);
        // Values above U+10FFFF become the replacement character. U+1F600 splits as 0xF600 >> 10 =
        // 0x3D, giving D83D, and 0xF600 & 0x3FF = 0x200, giving DE00. Lone surrogate values pass
        // through unchanged.
        if (cp > 0x10FFFF) cp = kReplacement;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

}  // namespace platform
