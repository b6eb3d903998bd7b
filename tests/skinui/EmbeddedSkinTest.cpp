// The skin archive linked into the program (ZIPRES 147) as the skin source:
// the demo layout with nested layouts, images, a tab page and Chinese text.
#include "skinui/builder/SkinBuilder.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

TEST(EmbeddedSkin, BuildsAndPaintsTheDemoLayoutFromTheLinkedArchive)
{
    SkinSource::Reset();
    ASSERT_TRUE(CUIManager::SetResourceArchiveFromResource(147));
    EXPECT_FALSE(CUIManager::SetResourceArchiveFromResource(999)) << "no such resource";

    CUIManager manager;
    manager.Init(nullptr, L"demo");
    CSkinBuilder builder;
    CControlUI* root = builder.Create(L"Demo.xml", {}, nullptr, &manager);
    ASSERT_TRUE(root) << "case-insensitive look-up of demo.xml";
    ASSERT_TRUE(manager.AttachRoot(root));
    EXPECT_EQ(manager.GetClientSize(), (UISize{600, 400}));
    const CBitmap* page0 = manager.Paint();
    ASSERT_TRUE(page0);
    // Background image under the title bar's gradient; the bar itself is opaque.
    EXPECT_EQ(page0->Pixel(300, 1) >> 24, 0xFFu);
    EXPECT_EQ(page0->Pixel(300, 200) >> 24, 0xFFu) << "the background image covers the window";
    std::vector<uint32_t> before(page0->Row(0), page0->Row(0) + 600 * 400);

    auto* tab = static_cast<CTabLayoutUI*>(manager.FindControlByName(L"pages")->FindInterface(L"TabLayout"));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(tab->SelectPage(1));
    const CBitmap* page1 = manager.Paint();
    int changed = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) changed += page1->Pixel(x, y) != before[static_cast<size_t>(y * 600 + x)];
    EXPECT_GT(changed, 1000) << "the other page was painted";
    EXPECT_EQ(page1->Pixel(5, 390), before[390 * 600 + 5]) << "outside the tab nothing changed";
    SkinSource::Reset();
}

}  // namespace
