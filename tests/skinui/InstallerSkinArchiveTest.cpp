// The installer's own skin archive, linked in as the installer links it
// (zx_skin_resources, ZIPRES 147), read by the markup layer on this target:
// every entry unpacks, the six layouts parse under the names the windows ask
// for, and every image is a PNG.
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/markup/SkinArchive.h"
#include "skinui/markup/SkinMarkup.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

TEST(InstallerSkinArchive, EveryEntryUnpacks)
{
    std::wstring whyNot;
    const auto archive = SkinArchive::OpenFromMemory(platform::FindResource(L"ZIPRES", 147), &whyNot);
    ASSERT_TRUE(archive) << platform::WideToUtf8(whyNot);
    EXPECT_FALSE(archive->Truncated());
    size_t layouts = 0, images = 0;
    for (const SkinArchive::Entry& entry : archive->Entries()) {
        const std::string name = platform::WideToUtf8(entry.name);
        EXPECT_TRUE(entry.kept) << name;
        EXPECT_TRUE(entry.damage.empty()) << name << ": " << platform::WideToUtf8(entry.damage);
        EXPECT_EQ(entry.bytes.size(), entry.size) << name;
        if (name.ends_with(".xml")) ++layouts;
        if (name.ends_with(".png")) {
            ++images;
            ASSERT_GE(entry.bytes.size(), 8u) << name;
            EXPECT_EQ(std::string(entry.bytes.begin() + 1, entry.bytes.begin() + 4), "PNG") << name;
        }
    }
    EXPECT_EQ(layouts, 6u);
    EXPECT_GT(images, 0u);
    EXPECT_EQ(layouts + images, archive->Entries().size()) << "nothing but layouts and images";
}

TEST(InstallerSkinArchive, TheSixLayoutsParseUnderTheNamesTheWindowsUse)
{
    SkinSource::Reset();
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(platform::FindResource(L"ZIPRES", 147)));
    for (const wchar_t* layout : {L"MainWnd.xml", L"ExitTipWnd.xml", L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml",
                                  L"InstalledPathTipWnd.xml", L"NetworkTipWnd.xml"}) {
        CSkinMarkup doc;
        ASSERT_TRUE(doc.LoadFromFile(layout))
            << platform::WideToUtf8(layout) << ": " << platform::WideToUtf8(doc.GetLastErrorMessage());
        EXPECT_STREQ(doc.GetRoot().GetName(), L"Window") << platform::WideToUtf8(layout);
        EXPECT_TRUE(doc.GetRoot().HasChildren()) << platform::WideToUtf8(layout);
    }
    SkinSource::Reset();
}

}  // namespace
