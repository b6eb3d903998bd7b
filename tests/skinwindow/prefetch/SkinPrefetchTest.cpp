// The start-up prefetch (skinui/window/SkinPrefetch.h) on the installer's own
// skin, linked in as ZIPRES 147: what the worker makes equals what the UI
// thread makes itself, a window opened after it shows the same pixels as
// one opened without it, a prefetch that fails hands nothing over and
// leaves the normal path as it was, and its owner may adopt or drop it at
// any moment of the worker's run.
#include "FrameTestSupport.h"
#include "TestEnvironment.h"
#include "platform/HeadlessScreen.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "skinui/manager/UIManager.h"
#include "skinui/manager/UIResources.h"
#include "skinui/markup/SkinSource.h"
#include "skinui/render/Font.h"
#include "skinui/render/ImageDecoder.h"
#include "skinui/window/SkinPrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace SkinUI;
using SkinWindowTest::DestroyAllWindows;
using SkinWindowTest::EnsureDisplay;
using SkinWindowTest::TestFrame;

SkinFrameSettings InstallerSettings(std::wstring layout = L"MainWnd.xml", uint32_t resourceId = 147)
{
    return SkinFrameSettings{SkinSourceType::ArchiveResource, resourceId, L"", std::move(layout), L"PrefetchTestWnd"};
}

class SkinPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDisplay();
        Clean();
    }
    void TearDown() override
    {
        DestroyAllWindows();
        Clean();
    }
    static void Clean()
    {
        SkinSource::Reset();
        CUIManager::RemoveAllShared();
        SkinSource::SetUse7zArchive(true);
    }
};

bool SamePixels(const CBitmap& a, const CBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), sizeof(uint32_t) * static_cast<size_t>(a.Width())) != 0) return false;
    return true;
}

// The main window as the installer's skin draws it, opened on the headless
// display and captured after its first paint.
platform::headless::Image OpenAndCapture()
{
    TestFrame frame(InstallerSettings(), L"");
    EXPECT_TRUE(frame.Open());
    platform::headless::Image image = platform::headless::CaptureWindow(frame.GetHWND());
    platform::DestroyNativeWindow(frame);
    return image;
}

TEST_F(SkinPrefetchTest, MakesWhatTheUiThreadMakesAndTheWindowLooksTheSame)
{
    SkinPrefetch prefetch(InstallerSettings());
    prefetch.Wait();
    ASSERT_NE(prefetch.Archive(), nullptr);
    // The images of the main window's first frame: background, logo, the
    // buttons in their normal state...
    ASSERT_GE(prefetch.Images().size(), 5u);
    // ...and its seven fonts, the default one twice.
    ASSERT_EQ(prefetch.Fonts().size(), 8u);

    // Each image as the cache would load it on this thread from the same
    // skin source: same size, flags and pixels.
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(platform::FindResource(L"ZIPRES", 147)));
    for (const CUIResources::DecodedImage& prefetched : prefetch.Images()) {
        SCOPED_TRACE(platform::WideToUtf8(prefetched.name));
        std::vector<uint8_t> bytes;
        std::wstring error;
        ASSERT_TRUE(SkinSource::ReadFile(prefetched.name, bytes, error));
        const auto own = DecodeImage(bytes, prefetched.mask);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(prefetched.image->width, own->width);
        EXPECT_EQ(prefetched.image->height, own->height);
        EXPECT_EQ(prefetched.image->alpha, own->alpha);
        EXPECT_EQ(prefetched.image->mask, own->mask);
        EXPECT_EQ(prefetched.image->resType, L"");
        EXPECT_TRUE(SamePixels(*prefetched.image->bitmap, *own->bitmap));
    }
    for (const auto& font : prefetch.Fonts()) {
        const auto own = CFont::Create(font->Style());
        EXPECT_EQ(font->Ascent(), own->Ascent());
        EXPECT_EQ(font->Descent(), own->Descent());
    }

    // The window opened without the prefetch, then with it: same pixels,
    // and the window took the prefetched images and fonts.
    Clean();
    const platform::headless::Image without = OpenAndCapture();
    Clean();
    SkinPrefetch second(InstallerSettings());
    second.Wait();  // all of it made: Adopt then stops nothing
    ASSERT_TRUE(second.Adopt());
    EXPECT_EQ(SkinSource::GetResourceArchiveName(), SkinSource::kMemoryArchiveName);
    const size_t adopted = CUIResources::PendingDecodedImages();
    EXPECT_EQ(adopted, prefetch.Images().size());
    EXPECT_EQ(CUIResources::PendingMadeFonts(), 8u);
    const platform::headless::Image with = OpenAndCapture();
    // The first frame showed every image prefetched for it.
    EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
    EXPECT_EQ(CUIResources::PendingMadeFonts(), 0u);
    ASSERT_GT(without.width, 0);
    EXPECT_EQ(with.width, without.width);
    EXPECT_EQ(with.height, without.height);
    EXPECT_TRUE(with.pixels == without.pixels);
}

TEST_F(SkinPrefetchTest, AdoptedImagesGoOnceTheSkinSourceChanges)
{
    SkinPrefetch prefetch(InstallerSettings());
    prefetch.Wait();
    ASSERT_TRUE(prefetch.Adopt());
    ASSERT_GT(CUIResources::PendingDecodedImages(), 0u);
    // Another skin source: a load of an adopted name must read it there.
    SkinSource::SetUse7zArchive(false);
    CUIManager manager;
    EXPECT_EQ(manager.GetImageEx(L"res\\mainWnd\\bg1.png", L"", 0), nullptr);
    EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
}

// A prefetch that cannot do its work hands nothing over; the window's own
// path then gives what it gives without any prefetch.
TEST_F(SkinPrefetchTest, AFailedPrefetchLeavesTheNormalPath)
{
    struct Case {
        const char* what;
        uint32_t resourceId;
        const wchar_t* layout;
        bool archive;  // the worker opened the archive
    };
    const Case cases[] = {
        {"no such archive resource", 9999, L"MainWnd.xml", false},
        {"no such layout in the archive", 147, L"NoSuchWnd.xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        SkinPrefetch prefetch(InstallerSettings(c.layout, c.resourceId));
        prefetch.Wait();
        EXPECT_EQ(prefetch.Archive() != nullptr, c.archive);
        EXPECT_TRUE(prefetch.Images().empty());
        EXPECT_TRUE(prefetch.Fonts().empty());
        // An archive without the layout is the same archive the window
        // would open; taking it changes nothing of what the window sees.
        EXPECT_EQ(prefetch.Adopt(), c.archive);
        EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
        EXPECT_EQ(CUIResources::PendingMadeFonts(), 0u);
        EXPECT_FALSE(prefetch.Adopt());
        // The main window still opens from the linked skin as before.
        const platform::headless::Image image = OpenAndCapture();
        EXPECT_EQ(image.width, 600);
        EXPECT_EQ(image.height, 400);
    }

    // A skin source that already has its archive keeps it: nothing is taken.
    Clean();
    ASSERT_TRUE(SkinSource::SetResourceArchiveData(platform::FindResource(L"ZIPRES", 147)));
    const uint64_t generation = SkinSource::Generation();
    SkinPrefetch prefetch(InstallerSettings());
    EXPECT_FALSE(prefetch.Adopt());
    EXPECT_EQ(SkinSource::Generation(), generation);
    EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
    EXPECT_EQ(CUIResources::PendingMadeFonts(), 0u);

    // Skins that are not an archive resource start no worker.
    Clean();
    SkinPrefetch loose(SkinFrameSettings{SkinSourceType::File, 0, L"", L"MainWnd.xml", L"X"});
    loose.Wait();
    EXPECT_EQ(loose.Archive(), nullptr);
    EXPECT_FALSE(loose.Adopt());
}

using SkinPrefetchDeathTest = SkinPrefetchTest;

// A layout that cannot be built ends the process as without a prefetch:
// status 1 and one line on standard error, nothing else (on the system's
// desktop also the message box, which the tests' watcher closes with a
// line of its own).
TEST_F(SkinPrefetchDeathTest, ALayoutThatCannotBeBuiltFailsAsBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string line = "SkinUI: 加载资源文件失败 \\(NoSuchWnd\\.xml: Could not find ziped file\\)\n";
    const std::string expected = std::string(testenv::WindowTestDisplay()) == "win32"
                                     ? "^" + line + "test: message box \"SkinUI\" closed: .*\n$"
                                     : "^" + line + "$";
    for (const bool prefetched : {false, true}) {
        SCOPED_TRACE(prefetched ? "prefetched" : "not prefetched");
        EXPECT_EXIT(
            {
                std::unique_ptr<SkinPrefetch> prefetch;
                if (prefetched) {
                    prefetch = std::make_unique<SkinPrefetch>(InstallerSettings(L"NoSuchWnd.xml"));
                    (void)prefetch->Adopt();
                }
                TestFrame frame(InstallerSettings(L"NoSuchWnd.xml"), L"");
                frame.Create(nullptr, L"broken", WS_POPUP, 0, 0, 0, 10, 10);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), expected);
    }
}

// The owner adopts in the middle of the worker's run (the worker stops
// after its current step), or drops it unadopted; either way nothing half
// made is handed over and the window looks as it does without a prefetch.
TEST_F(SkinPrefetchTest, AdoptingOrDroppingWhileTheWorkerRunsIsSafe)
{
    const platform::headless::Image reference = OpenAndCapture();
    ASSERT_GT(reference.width, 0);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        Clean();
        {
            SkinPrefetch dropped(InstallerSettings());
        }
        EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
        EXPECT_EQ(CUIResources::PendingMadeFonts(), 0u);
        EXPECT_EQ(SkinSource::GetResourceArchiveName(), L"");

        SkinPrefetch joined(InstallerSettings());
        // Stopped at different steps: at once, or a few milliseconds in.
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 == 0 ? 0 : i * 2));
        const bool adopted = joined.Adopt();
        EXPECT_LE(CUIResources::PendingMadeFonts(), 8u);
        EXPECT_EQ(SkinSource::GetResourceArchiveName(), adopted ? SkinSource::kMemoryArchiveName : L"");
        if (!adopted) {
            EXPECT_EQ(CUIResources::PendingDecodedImages(), 0u);
        }
        const platform::headless::Image image = OpenAndCapture();
        EXPECT_TRUE(image.pixels == reference.pixels);
    }
    // Adopted once all is made, it hands all of it over.
    Clean();
    SkinPrefetch late(InstallerSettings());
    late.Wait();
    ASSERT_TRUE(late.Adopt());
    EXPECT_EQ(CUIResources::PendingMadeFonts(), 8u);
    EXPECT_GE(CUIResources::PendingDecodedImages(), 5u);
}

}  // namespace
