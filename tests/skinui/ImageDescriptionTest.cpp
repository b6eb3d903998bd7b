// Image descriptions as the skins write them, and as they go wrong.
#include "platform/Text.h"
#include "skinui/core/ImageDescription.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

// A description is either a bare image name or space-separated key='value' pairs. When the pairs
// do not parse it falls back to a plain name: a missing quote or no quotes leaves the whole text
// as the name, while quotes out of step end the value at the next quote. Defaults are fade 255,
// empty corners and no dest.
TEST(ImageDescription, KeysAndMalformedInput)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* image;
        UIRect corners;
        uint8_t fade;
        bool hasDest;
    };
    const Case cases[] = {
        {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg1.png", {}, 255, false},
        {L"file='a.png' corner='1,2,3,4' fade='100'", L"a.png", {1, 2, 3, 4}, 100, false},
        {L"file='a.png' scale9='5,5,5,5' dest='0,0,10,10'", L"a.png", {5, 5, 5, 5}, 255, true},
        {L"file='a.png' sparkle='yes' fade='300'", L"a.png", {}, 255, false},    // unknown key ignored, fade clamped
        {L"file='a.png' corner='' fade='7'", L"a.png", {}, 7, false},            // empty value ignored
        {L"file='a.png corner='1,1,1,1'", L"a.png corner=", {}, 255, false},     // quotes out of step
        {L"file='a.png", L"file='a.png", {}, 255, false},                        // missing closing quote
        {L"file=a.png", L"file=a.png", {}, 255, false},                          // no quotes at all
        {L"corner='1,1,1,1' file='b.png'", L"b.png", {1, 1, 1, 1}, 255, false},  // order free
        {L"file='a.png'corner='1,1,1,1'", L"a.png", {}, 255, false},             // a pair must end in a space
        {L"", L"", {}, 255, false},
    };
    // A fresh TDrawInfo for each case, so no field carries over from the previous one.
    for (const Case& c : cases) {
        TDrawInfo info;
        info.SetDescription(c.text);
        info.Parse();
        const std::string label = platform::WideToUtf8(c.text);
        EXPECT_EQ(info.imageName, c.image) << label;
        EXPECT_EQ(info.corners, c.corners) << label;
        EXPECT_EQ(info.fade, c.fade) << label;
        EXPECT_EQ(info.hasDest, c.hasDest) << label;
    }
}

// color= sets the image name to the colour text itself, and mask is read as a hex colour.
TEST(ImageDescription, FlagsColourMaskAndCaching)
{
    TDrawInfo info;
    info.SetDescription(
        L"color='#FF00FF00' mask='#FFFF00FF' hole='true' xtiled='true' ytiled='false' "
        L"source='1,2,3,4' restype='PNG'");
    info.Parse();
    EXPECT_EQ(info.imageName, L"#FF00FF00");
    EXPECT_EQ(info.resType, L"PNG") << "later keys win";
    EXPECT_EQ(info.mask, 0xFFFF00FFu);
    EXPECT_TRUE(info.hole);
    EXPECT_TRUE(info.xtiled);
    EXPECT_FALSE(info.ytiled);
    EXPECT_EQ(info.source, (UIRect{1, 2, 3, 4}));

    // SetDescription with the text it already holds keeps parsed set, so no new Parse is needed; a
    // different text clears it, and the next Parse resets every field, as hole shows.
    info.SetDescription(info.drawString);
    EXPECT_TRUE(info.parsed) << "the same description keeps its parse";
    info.SetDescription(L"other.png");
    EXPECT_FALSE(info.parsed);
    info.Parse();
    EXPECT_EQ(info.imageName, L"other.png");
    EXPECT_FALSE(info.hole) << "nothing of the old description remains";
}

}  // namespace
