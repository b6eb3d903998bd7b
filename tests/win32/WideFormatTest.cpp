// Wide formatting gives the results of the POSIX build although this
// platform's run-time library reads "%s" in a wide format as a wide string
// and narrow arguments in the ANSI code page: portable conventions in
// ("%ls" wide, "%s" narrow UTF-8), the same text out.
#include "Win32TestSupport.h"

#include "platform/WideFormat.h"

#include <cstdarg>

namespace {

bool Format(std::wstring& out, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = platform::FormatWide(out, format, args);
    va_end(args);
    return ok;
}

std::wstring F(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out;
    const bool ok = platform::FormatWide(out, format, args);
    va_end(args);
    return ok ? out : L"<failed>";
}

TEST(WideFormat, StringsAndCharactersFollowThePortableConventions) {
    const char* utf8 = "窄\xE4\xB8\xAD文";  // narrow UTF-8: 窄中文
    EXPECT_EQ(F(L"[%ls|%s]", L"宽字符", utf8), L"[宽字符|窄中文]");
    EXPECT_EQ(F(L"[%-6ls|%6s|%.2s|%.1ls]", L"ab", "cd", "中文字", L"xyz"), L"[ab    |    cd|中文|x]");
    EXPECT_EQ(F(L"[%c%lc%5c]", 'A', L'中', 'z'), L"[A中    z]");
    EXPECT_EQ(F(L"[%s|%ls|%.3s]", static_cast<const char*>(nullptr), static_cast<const wchar_t*>(nullptr),
                static_cast<const char*>(nullptr)),
              L"[(null)|(null)|]");
}

TEST(WideFormat, NumbersMatchTheC99Formatter) {
    struct Case {
        std::wstring got, expected;
    } cases[] = {
        {F(L"<P%05d><T%05d>", 1234, 123456), L"<P01234><T123456>"},
        {F(L"%04d-%02d-%02d %02d:%02d:%02d.%03d", 2024, 3, 9, 7, 5, 1, 42), L"2024-03-09 07:05:01.042"},
        {F(L"%lld|%llu|%ld|%lu", -9000000000LL, 18000000000ULL, -5L, 4000000000UL),
         L"-9000000000|18000000000|-5|4000000000"},
        {F(L"%x|%X|%#x|%o|%+d|% d|%-5d|%05.1f", 255, 255, 255, 8, 3, 3, 42, 2.25), L"ff|FF|0xff|10|+3| 3|42   |002.2"},
        {F(L"%hd|%hhd|%hu|%zu|%jd", 70000, 300, 70000, static_cast<size_t>(7), static_cast<intmax_t>(-1)),
         L"4464|44|4464|7|-1"},
        {F(L"%f|%.2f|%e|%g|%g", 3.5, 2.675, 12345.678, 0.0001, 1e20), L"3.500000|2.67|1.234568e+04|0.0001|1e+20"},
        {F(L"%*d|%-*d|%.*f", 5, 1, 4, 2, 3, 1.0), L"    1|2   |1.000"},
        {F(L"%p|%p", static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1234)), L"(nil)|0x1234"},
        // Every bit of the widest pointer the build has: above 4 GiB in a
        // 64-bit build, the sign bit in a 32-bit one.
        {F(L"%p",
           reinterpret_cast<void*>(static_cast<uintptr_t>(sizeof(void*) == 8 ? 0x123456789aULL : 0xfedcba98ULL))),
         sizeof(void*) == 8 ? L"0x123456789a" : L"0xfedcba98"},
        {F(L"100%% %d%%", 5), L"100% 5%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WideFormat, BrokenInputIsAFailureNotGarbage) {
    std::wstring out = L"unchanged";
    EXPECT_FALSE(Format(out, L"%s", "bad \xFF utf-8"));
    EXPECT_FALSE(Format(out, L"%y", 1)) << "unknown conversion";
    EXPECT_FALSE(Format(out, L"ends in %", 1));
    EXPECT_FALSE(Format(out, nullptr));
    EXPECT_EQ(out, L"unchanged");
    EXPECT_TRUE(Format(out, L""));
    EXPECT_EQ(out, L"");
}

}  // namespace
