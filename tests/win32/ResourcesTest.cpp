// Resources compiled into this program by the resource compiler, read back
// through platform::FindResource: a blob of the skin archive's type and id,
// and a real icon, which both the system's icon functions and the "ICON"
// look-up (its largest image, here a PNG) can use.
#include "Win32TestSupport.h"

#include "platform/Resources.h"

namespace {

// The pattern make_test_resources.py writes.
constexpr size_t kBlobSize = 4099;
uint8_t BlobByte(size_t i) { return static_cast<uint8_t>((i * 7 + 3) % 251); }

uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(Resources, TheArchiveResourceIsFoundByTypeAndIdInAnyCase) {
    for (const wchar_t* type : {L"ZIPRES", L"zipres", L"ZipRes"}) {
        const platform::ResourceBytes bytes = platform::FindResource(type, 147);
        ASSERT_EQ(bytes.size(), kBlobSize) << platform::WideToUtf8(type);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes.size(); ++i) wrong += bytes[i] != BlobByte(i);
        EXPECT_EQ(wrong, 0u);
    }
    EXPECT_TRUE(platform::FindResource(L"ZIPRES", 148).empty());
    EXPECT_TRUE(platform::FindResource(L"NOSUCHTYPE", 147).empty());
    EXPECT_TRUE(platform::FindResource(L"ZIPRES", 0x10093).empty()) << "ids above 16 bits do not exist";
}

TEST(Resources, TheIconIsARealIconAndItsLargestImageIsThePng) {
    HICON small =
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(145), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr) << "error " << ::GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(small, &info));
    BITMAP colour{};
    ASSERT_TRUE(info.hbmColor && ::GetObjectW(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    ::DestroyIcon(small);

    const platform::ResourceBytes png = platform::FindResource(L"ICON", 145);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.data()), 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(BigEndian(png.data() + 16), 48u);  // IHDR width
    EXPECT_EQ(BigEndian(png.data() + 20), 48u);  // and height
    EXPECT_TRUE(platform::FindResource(L"ICON", 146).empty());
}

TEST(Resources, RegisteredBytesAreFoundToo) {
    static const uint8_t kBytes[] = {1, 2, 3};
    EXPECT_TRUE(platform::FindResource(L"TESTDATA", 9).empty());
    ASSERT_TRUE(platform::RegisterResource(L"TestData", 9, kBytes, sizeof kBytes));
    const platform::ResourceBytes found = platform::FindResource(L"testdata", 9);
    EXPECT_EQ(found.data(), kBytes);
    EXPECT_EQ(found.size(), sizeof kBytes);
}

}  // namespace
