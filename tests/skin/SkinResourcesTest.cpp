// The program's copy of the skin: what zx_skin_resources links in must be the
// archive and icon that the build made, byte for byte.
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsString(platform::ResourceBytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(SkinResources, ArchiveIsEmbeddedAsZipres147)
{
    const std::string built = ReadFile(ZX_SKIN_ARCHIVE);
    ASSERT_GT(built.size(), 6u);
    const std::string embedded = AsString(platform::FindResource(L"ZIPRES", 147));
    EXPECT_EQ(embedded.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6)) << "7z signature";
    EXPECT_EQ(embedded, built);
}

TEST(SkinResources, IconIsEmbeddedAs145)
{
    const std::string built = ReadFile(ZX_SKIN_ICON);
    const std::string embedded = AsString(platform::FindResource(L"ICON", 145));
    EXPECT_EQ(embedded.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(embedded, built);
}

}  // namespace
