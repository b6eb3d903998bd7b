/*
 * Checks the resource look-up by type name and number: known resources must equal, byte for byte,
 * the reference files in the test data directory, type names match in any case, an unknown type,
 * number or empty name gives an empty view, and registering the same type and number again
 * replaces the earlier bytes.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& name)
{
    // A missing file leaves the stream failed and the returned string empty, which the first test
    // asserts against before comparing.
    std::ifstream in(std::string(ZX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsString(platform::ResourceBytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(Resources, EmbeddedFilesAreFoundByteForByte)
{
    const std::string first = ReadFile("embedded.bin");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(AsString(platform::FindResource(L"ZIPRES", 147)), first);
    EXPECT_EQ(AsString(platform::FindResource(L"zipres", 147)), first) << "type names ignore case";
    EXPECT_EQ(AsString(platform::FindResource(L"TESTDATA", 7)), ReadFile("second.txt"));
}

TEST(Resources, MissingResourcesGiveAnEmptyView)
{
    EXPECT_TRUE(platform::FindResource(L"ZIPRES", 148).empty());
    EXPECT_TRUE(platform::FindResource(L"ICON", 147).empty());
    EXPECT_TRUE(platform::FindResource(L"", 0).empty());
}

TEST(Resources, LaterRegistrationReplacesEarlier)
{
    static const uint8_t first[] = {1, 2, 3};
    static const uint8_t second[] = {9};
    // The static arrays keep the registered bytes alive for the whole run; the second registration
    // differs from the first only in the case of its type name.
    EXPECT_TRUE(platform::RegisterResource(L"Runtime", 1, first, sizeof first));
    EXPECT_EQ(platform::FindResource(L"RUNTIME", 1).size(), 3u);
    EXPECT_TRUE(platform::RegisterResource(L"RUNTIME", 1, second, sizeof second));
    auto found = platform::FindResource(L"runtime", 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], 9);
}

}  // namespace
