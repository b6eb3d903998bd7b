// The demo skin, packed by the 7z command at build time (LZMA2) and linked
// into this program as resource ZIPRES 147, read back as the installer reads
// its own: every file comes out byte for byte, and the layout parses.
#include "TestFiles.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace SkinUI;

namespace {

// Walks the demo folder on disk and looks up each regular file's relative path in the archive
// opened from the linked resource. The count check at the end makes the match two-way: the archive
// may hold neither fewer nor more files than the folder.
TEST(EmbeddedArchive, HoldsEveryDemoFileByteForByte)
{
    const platform::ResourceBytes linked = platform::FindResource(L"ZIPRES", 147);
    ASSERT_FALSE(linked.empty()) << "the demo archive is linked in";
    std::wstring whyNot;
    // whyNot receives the reason only when opening fails, and is printed only then.
    const auto archive = SkinArchive::OpenFromMemory(linked, &whyNot);
    ASSERT_TRUE(archive) << platform::WideToUtf8(whyNot);

    const std::filesystem::path demo = SkinUITest::Utf8Path(ZX_DEMO_SKIN_DIR);
    size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(demo)) {
        if (!item.is_regular_file()) continue;
        ++files;
        // The relative path uses forward slashes whatever the host separator; its UTF-8 bytes are
        // copied into a plain string, then widened for Find.
        const std::u8string relative = item.path().lexically_relative(demo).generic_u8string();
        const std::string name(relative.begin(), relative.end());
        const int index = archive->Find(platform::Utf8ToWide(name));
        // Find gives a negative index for a missing name; the assertion stops here so the indexing
        // below stays in range.
        ASSERT_GE(index, 0) << name;
        const SkinArchive::Entry& entry = archive->Entries()[size_t(index)];
        EXPECT_TRUE(entry.kept) << name;
        EXPECT_TRUE(entry.damage.empty()) << name << ": " << platform::WideToUtf8(entry.damage);
        const std::string bytes = SkinUITest::ReadBytes(item.path());
        EXPECT_EQ(std::string(entry.bytes.begin(), entry.bytes.end()), bytes) << name;
    }
    // Guards against an empty or wrong folder, where the loop would pass with nothing checked.
    EXPECT_GE(files, 2u) << "the demo folder was read";
    EXPECT_EQ(archive->Entries().size(), files) << "nothing but the demo's files";
}

TEST(EmbeddedArchive, IsTheSkinSourceTheLayoutIsParsedFrom)
{
    SkinSource::Reset();
    // Reset first clears any source an earlier test set; the Reset at the end leaves none behind
    // for later tests.
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(platform::FindResource(L"ZIPRES", 147)));
    CSkinMarkup doc;
    ASSERT_TRUE(doc.LoadFromFile(L"DEMO.xml")) << platform::WideToUtf8(doc.GetLastErrorMessage());
    EXPECT_STREQ(doc.GetRoot().GetName(), L"Window");
    EXPECT_TRUE(doc.GetRoot().HasChildren());
    std::vector<uint8_t> png;
    std::wstring error;
    ASSERT_TRUE(SkinSource::ReadFile(L"res\\bg.png", png, error)) << platform::WideToUtf8(error);
    ASSERT_GE(png.size(), 8u);
    // A PNG file's signature has the letters "PNG" at offsets 1 to 3, hence the size check of at
    // least 8 bytes first.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    SkinSource::Reset();
}

}  // namespace
