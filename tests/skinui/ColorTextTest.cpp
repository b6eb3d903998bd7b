// What each spelling of a colour gives, for attribute values and "color"
// images alike (both read colours through ParseColorText).
#include "skinui/core/AttributeValues.h"
#include "skinui/render/ColorText.h"
#include "skinui/render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace SkinUI;

namespace {

struct Spelling {
    std::wstring_view text;
    std::optional<UIColor> value;  // nothing: not a colour
};

constexpr Spelling kSpellings[] = {
    // Accepted: the skins' own spelling, the other prefixes, fewer digits.
    {L"#FFF5FAFE", 0xFFF5FAFEu},
    {L"#26003B76", 0x26003B76u},
    {L"#ffff00ff", 0xFFFF00FFu},
    {L"0xFFFFFFFF", 0xFFFFFFFFu},
    {L"0X80112233", 0x80112233u},
    {L"800000FF", 0x800000FFu},
    {L"FF0000", 0x00FF0000u},
    {L"#0", 0u},
    {L"#00000000", 0u},
    {L"7", 7u},
    // Rejected: no digits, junk, trailing or leading characters, too long.
    {L"", std::nullopt},
    {L"#", std::nullopt},
    {L"0x", std::nullopt},
    {L"#zz", std::nullopt},
    {L"#GG0000", std::nullopt},
    {L"#FF00zz00", std::nullopt},
    {L"#FFFFFFFF ", std::nullopt},
    {L" #FFFFFFFF", std::nullopt},
    {L"##FFFFFFFF", std::nullopt},
    {L"#0xFF", std::nullopt},
    {L"0x#FF", std::nullopt},
    {L"#FFFFFFFFF", std::nullopt},
    {L"#-1", std::nullopt},
    {L"#+FF", std::nullopt},
    {L"#FF FF", std::nullopt},
    {L"\uFF10", std::nullopt},  // a full-width digit is no hexadecimal digit
};

TEST(ColorText, EachSpellingGivesItsValueOrNothing)
{
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(s.text) << "\"");
        EXPECT_EQ(ParseColorText(s.text), s.value);
    }
}

TEST(ColorText, AttributeValuesReadRejectedColoursAsZero)
{
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(s.text) << "\"");
        EXPECT_EQ(ParseColor(s.text), s.value.value_or(0u));
    }
}

TEST(ColorText, ColourImagesTakeExactlyTheAcceptedSpellings)
{
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(s.text) << "\"");
        const auto image = MakeColorImage(s.text);
        ASSERT_EQ(image != nullptr, s.value.has_value());
        if (!image) continue;
        EXPECT_EQ(image->bitmap->Pixel(0, 0), Premultiply(*s.value));
    }
}

}  // namespace
