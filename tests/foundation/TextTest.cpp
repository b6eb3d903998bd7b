/*
 * Checks the text converters against fixed answers: UTF-8, UTF-16 and code-page round trips,
 * malformed input turning into U+FFFD without losing its neighbours, and empty output for empty
 * input or an unknown code page.
 */
#include "TestSupport.h"

#include "platform/Text.h"
#include "utils/Convert.h"

namespace {

TEST(Text, Utf8RoundTripKeepsChineseAndAstralCharacters) {
    const std::wstring text = L"Zorvix视频转换器 \U0001F600";
    EXPECT_EQ(platform::Utf8ToWide(platform::WideToUtf8(text)), text);
    EXPECT_EQ(Utils::ToWide(Utils::ToNarrow(text, 65001), 65001), text);
    // Code page 0 is the system's ANSI code page (UTF-8 on Linux).
    EXPECT_EQ(Utils::ToNarrow(text, 0), Utils::ToNarrow(text, testsupport::Target().ansiCodePage));
    EXPECT_EQ(Utils::ToWide("Zorvix", 0), L"Zorvix");
}

// The cases pin how many replacements each fault costs: a cut-off but otherwise valid prefix gives
// one, while bytes that can start no valid sequence, as in the overlong and surrogate forms, give
// one each.
TEST(Text, InvalidUtf8BecomesReplacementAndKeepsTheRest) {
    struct Case {
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
        {"a\xE4\xBD"
         "b",
         L"a\uFFFDb"},                              // truncated 3-byte sequence
        {"\xC0\xAF", L"\uFFFD\uFFFD"},              // overlong form
        {"\xED\xA0\x80x", L"\uFFFD\uFFFD\uFFFDx"},  // encoded surrogate
        {"end\xE4", L"end\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.expected) << c.bytes;
}

TEST(Text, CodePage936GoesThroughTheSystemConverter) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
    EXPECT_EQ(Utils::ToWide(gbk, 936), L"中文");
    EXPECT_EQ(Utils::ToNarrow(L"中文", 936), gbk);
    // A truncated double-byte character does not lose what came before.
    EXPECT_EQ(Utils::ToWide("ok\xD6", 936), L"ok\uFFFD");
}

TEST(Text, EmptyAndUnknownCodePagesGiveEmptyText) {
    EXPECT_EQ(Utils::ToWide("", 0), L"");
    // The test treats 12345 as a code page no converter knows; the result is then empty rather
    // than partial.
    EXPECT_EQ(Utils::ToWide("abc", 12345), L"");
    EXPECT_EQ(Utils::ToNarrow(L"abc", 12345), "");
}

TEST(Text, Utf16ConversionUsesSurrogatePairs) {
    const std::u16string units = platform::WideToUtf16(L"a\U0001F600");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(platform::Utf16ToWide(units), L"a\U0001F600");
    // A lone high surrogate followed by an ordinary unit becomes one replacement, and the x after
    // it survives.
    EXPECT_EQ(platform::Utf16ToWide(u"\xD800x"), L"\uFFFDx");
}

}  // namespace
