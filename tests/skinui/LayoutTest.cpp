// Control model and layouts without any window: a fake manager records what
// the controls ask for.
#include "FakeManager.h"
#include "skinui/core/AttributeValues.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/core/HorizontalLayoutUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/core/VerticalLayoutUI.h"

#include <gtest/gtest.h>

using namespace SkinUI;
using namespace SkinUITest;

namespace {

// Allocates with new and hands the control to the parent through Add; the tests never delete these
// children themselves.
CControlUI* Child(CContainerUI& parent, std::wstring_view attributes)
{
    auto* control = new CControlUI();
    control->ApplyAttributeList(attributes);
    EXPECT_TRUE(parent.Add(control));
    return control;
}

// ParseRect reads up to four integers split by any single separator, missing ones become 0 and
// non-numbers give all zeros. ParseColor takes hex with an optional # or 0x and adds no alpha, so
// FF0000 has alpha 0. ParseFlag accepts only the exact "true". ParseInt reads leading digits and
// saturates at 2147483647.
TEST(AttributeValues, ParseAsTheSkinsWriteThem)
{
    EXPECT_EQ(ParseRect(L"1,2,3,4"), (UIRect{1, 2, 3, 4}));
    EXPECT_EQ(ParseRect(L"-5 6;7x8"), (UIRect{-5, 6, 7, 8})) << "any one separator";
    EXPECT_EQ(ParseRect(L"1,2"), (UIRect{1, 2, 0, 0}));
    EXPECT_EQ(ParseRect(L"a,b,c,d"), (UIRect{}));
    EXPECT_EQ(ParseSize(L"600,400"), (UISize{600, 400}));
    EXPECT_EQ(ParseColor(L"#FFF5FAFE"), 0xFFF5FAFEu);
    EXPECT_EQ(ParseColor(L"0xFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseColor(L"FF0000"), 0x00FF0000u);
    EXPECT_EQ(ParseColor(L"#zz"), 0u);
    EXPECT_TRUE(ParseFlag(L"true"));
    EXPECT_FALSE(ParseFlag(L"True"));
    EXPECT_FALSE(ParseFlag(L"1"));
    EXPECT_EQ(ParseInt(L"12px"), 12);
    EXPECT_EQ(ParseInt(L"abc"), 0);
    EXPECT_EQ(ParseInt(L"99999999999999"), 2147483647);
    // ParseFloatRatios fails on fewer than four values or on non-numbers.
    double r[4];
    EXPECT_TRUE(ParseFloatRatios(L"0.5,0,1,0.25", r));
    EXPECT_DOUBLE_EQ(r[0], 0.5);
    EXPECT_DOUBLE_EQ(r[3], 0.25);
    EXPECT_FALSE(ParseFloatRatios(L"0.5,0", r));
    EXPECT_FALSE(ParseFloatRatios(L"x,y,z,w", r));

    // TakeQuoted needs the view to start with the quote and to hold a closing one; on success it
    // returns the text between them and moves rest past the closing quote.
    struct Quoted {
        const wchar_t* input;
        const wchar_t* value;  // null: refused
        const wchar_t* rest;   // what is left after a value
    };
    for (const Quoted& q :
         {Quoted{L"'a b' c", L"a b", L" c"}, Quoted{L"''x", L"", L"x"}, Quoted{L"'unclosed", nullptr, nullptr},
          Quoted{L"bare'", nullptr, nullptr}, Quoted{L"", nullptr, nullptr}}) {
        std::wstring_view rest = q.input;
        const auto value = TakeQuoted(rest, L'\'');
        ASSERT_EQ(value.has_value(), q.value != nullptr) << testing::PrintToString(std::wstring(q.input));
        if (!value) continue;
        EXPECT_EQ(std::wstring(*value), q.value);
        EXPECT_EQ(std::wstring(rest), q.rest);
    }
}

// Attributes apply in call order, the later overriding: pos "0,0,10,0" sets width 10 - 0 = 10 and
// height 0, which stretches.
TEST(ControlAttributes, ApplyInDocumentOrder)
{
    CControlUI c;
    c.SetAttribute(L"width", L"50");
    c.SetAttribute(L"pos", L"0,0,10,0");
    EXPECT_EQ(c.GetFixedWidth(), 10) << "pos after width wins";
    EXPECT_EQ(c.GetFixedHeight(), 0) << "height 0 stretches";
    c.SetAttribute(L"height", L"30");
    EXPECT_EQ(c.GetFixedHeight(), 30) << "height after pos wins";
    c.SetAttribute(L"width", L"-4");
    EXPECT_EQ(c.GetFixedWidth(), 10) << "negative sizes are ignored";
    c.SetAttribute(L"maxheight", L"20");
    EXPECT_EQ(c.GetMaxHeight(), 20);
    // Raising the minimum above the maximum lifts the maximum with it, 20 to 25.
    c.SetAttribute(L"minheight", L"25");
    EXPECT_EQ(c.GetMaxHeight(), 25) << "the maximum is never below the minimum";

    // An unknown name goes to a custom store, where a repeat does not replace the first value and
    // an empty value is not stored at all.
    c.SetAttribute(L"hotborercolor", L"#FF00FF00");
    c.SetAttribute(L"hotborercolor", L"#FF0000FF");
    ASSERT_TRUE(c.GetCustomAttribute(L"hotborercolor"));
    EXPECT_EQ(*c.GetCustomAttribute(L"hotborercolor"), L"#FF00FF00") << "first value stays";
    c.SetAttribute(L"emptyvalue", L"");
    EXPECT_FALSE(c.GetCustomAttribute(L"emptyvalue"));
    c.SetAttribute(L"Width", L"77");
    EXPECT_EQ(c.GetFixedWidth(), 10) << "names are case-sensitive";

    c.SetAttribute(L"float", L"false");
    EXPECT_FALSE(c.IsFloat());
    // float takes either a flag or four ratios.
    c.SetAttribute(L"float", L"0.5,0,0.5,0");
    EXPECT_TRUE(c.IsFloat()) << "four reals make it float";
    c.SetAttribute(L"tooltip", L"line1<n>line2");
    EXPECT_EQ(c.GetToolTip(), L"line1\r\nline2");
}

// The list is read pair by pair with exactly one space between; two spaces end it, and an unquoted
// value ends it before any later pair, so width stays 10.
TEST(ControlAttributes, AttributeListStopsAtTheFirstMisfit)
{
    CControlUI c;
    c.ApplyAttributeList(L"width=\"10\" height=\"20\"  name=\"x\"");
    EXPECT_EQ(c.GetFixedWidth(), 10);
    EXPECT_EQ(c.GetFixedHeight(), 20);
    EXPECT_EQ(c.GetName(), L"") << "two spaces end the list";
    c.ApplyAttributeList(L"name=x width=\"5\"");
    EXPECT_EQ(c.GetFixedWidth(), 10);
}

// One vertical scenario: each child's attribute list, with its expected height and top in the same
// order.
struct VerticalCase {
    const char* what;
    int height;
    std::vector<std::wstring> children;
    std::vector<int> expectedHeights;
    std::vector<int> expectedTops;
};

// Springs share what fixed sizes leave: 400 - 45 = 355, 355 / 2 = 177, the last spring taking 178.
// With minheight the share 100 / 3 = 33 is fixed first, so the third gets 100 - 70 - 33 = -3,
// shown as 0. Padding counts: 100 - 20 - 5 - 5 = 70, second top 5 + 20 + 5 = 30. Child padding:
// 100 - 20 - 2 * 10 = 60, tops 0, 20, 90.
TEST(VerticalLayout, HeightsAndPositions)
{
    const VerticalCase cases[] = {
        {"springs share the rest, the last takes the remainder",
         400,
         {L"height=\"45\"", L"", L""},
         {45, 177, 178},
         {0, 45, 222}},
        {"springs around a fixed child", 100, {L"", L"height=\"41\"", L""}, {29, 41, 30}, {0, 29, 70}},
        {"overflow keeps fixed sizes and gives springs 0",
         100,
         {L"height=\"80\"", L"", L"height=\"60\""},
         {80, 0, 60},
         {0, 80, 80}},
        {"max height limits a fixed height", 200, {L"height=\"90\" maxheight=\"30\"", L""}, {30, 170}, {0, 30}},
        {"min height raises a spring; the share was computed before",
         100,
         {L"minheight=\"70\"", L"", L""},
         {70, 33, 0},
         {0, 70, 103}},
        {"padding counts as fixed space", 100, {L"height=\"20\" padding=\"0,5,0,5\"", L""}, {20, 70}, {5, 30}},
        {"child padding between children", 100, {L"height=\"10\"", L"", L"height=\"10\""}, {10, 60, 10}, {0, 20, 90}},
    };
    for (const auto& c : cases) {
        CVerticalLayoutUI layout;
        // Only the case labelled "child padding" gets childpadding, so that label's prefix must
        // stay as it is.
        if (std::string(c.what).starts_with("child padding")) layout.SetAttribute(L"childpadding", L"10");
        std::vector<CControlUI*> kids;
        for (const auto& attrs : c.children) kids.push_back(Child(layout, attrs));
        layout.SetPos({0, 0, 200, c.height});
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_EQ(kids[i]->GetHeight(), c.expectedHeights[i]) << c.what << " child " << i;
            EXPECT_EQ(kids[i]->GetPos().top, c.expectedTops[i]) << c.what << " child " << i;
        }
    }
}

// The inner width is 200 - 10 - 10 = 180. Right: 190 - 3 right padding - 50 = 137; centre: 10 +
// (180 - 50) / 2 = 75. The full-width child gets 180 - 4 - 6 = 170.
TEST(VerticalLayout, WidthsAlignmentAndInset)
{
    for (auto [align, left] : {std::pair{L"left", 10}, std::pair{L"center", 75}, std::pair{L"right", 137}}) {
        CVerticalLayoutUI layout;
        layout.SetAttribute(L"inset", L"10,5,10,5");
        layout.SetAttribute(L"childalign", align);
        CControlUI* fixed = Child(layout, L"width=\"50\" height=\"20\" padding=\"0,0,3,0\"");
        CControlUI* full = Child(layout, L"height=\"20\" padding=\"4,0,6,0\"");
        layout.SetPos({0, 0, 200, 100});
        EXPECT_EQ(fixed->GetWidth(), 50);
        EXPECT_EQ(fixed->GetPos().left, left) << "childalign=" << std::string(align, align + wcslen(align));
        EXPECT_EQ(fixed->GetPos().top, 5);
        EXPECT_EQ(full->GetWidth(), 170) << "fills the inner width less its padding";
    }
}

// Width 300 less fixed 100 + 45 leaves 155 for two springs: 77, and the last takes 78 so it ends
// at 310. Centring the 20-high child in 50: top 10 + 15 = 25.
TEST(HorizontalLayout, SpringsAndCrossAxis)
{
    CHorizontalLayoutUI layout;
    layout.SetAttribute(L"childvalign", L"vcenter");
    CControlUI* a = Child(layout, L"width=\"100\" height=\"20\"");
    CControlUI* spring1 = Child(layout, L"");
    CControlUI* b = Child(layout, L"width=\"45\"");
    CControlUI* spring2 = Child(layout, L"");
    layout.SetPos({10, 10, 310, 60});
    EXPECT_EQ(a->GetPos(), (UIRect{10, 25, 110, 45})) << "vertically centred";
    EXPECT_EQ(spring1->GetWidth(), 77);
    EXPECT_EQ(b->GetPos().left, 187);
    EXPECT_EQ(b->GetHeight(), 50) << "no fixed height: fills the cross axis";
    EXPECT_EQ(spring2->GetWidth(), 78);
    EXPECT_EQ(spring2->GetPos().right, 310);
}

// A floating child's pos is relative to the container's top-left, and float ratios move each edge
// by that fraction of the container size. Anchored: left 100 + 200 * 1 - 30 = 270, top 100 + 100 *
// 1 - 10 = 190. Centred: 100 + 200 * 0.5 - 20 = 180.
TEST(Floating, PercentagesAndFixedPosition)
{
    CContainerUI box;
    CControlUI* fixed = Child(box, L"float=\"true\" pos=\"10,20,50,40\"");
    CControlUI* anchored = Child(box, L"pos=\"-30,-10,0,0\" float=\"1,1,1,1\"");
    CControlUI* centred = Child(box, L"pos=\"-20,0,20,10\" float=\"0.5,0,0.5,0\"");
    CControlUI* flow = Child(box, L"");
    box.SetPos({100, 100, 300, 200});
    EXPECT_EQ(fixed->GetPos(), (UIRect{110, 120, 150, 140}));
    EXPECT_EQ(anchored->GetPos(), (UIRect{270, 190, 300, 200})) << "anchored to the bottom-right corner";
    EXPECT_EQ(centred->GetPos(), (UIRect{180, 100, 220, 110}));
    EXPECT_EQ(flow->GetPos(), (UIRect{100, 100, 300, 200})) << "the plain container gives others the inner rect";
    EXPECT_EQ(centred->GetFixedWidth(), 40) << "fixed size recomputed from the placed rectangle";
    box.SetPos({0, 0, 101, 50});
    EXPECT_EQ(centred->GetPos(), (UIRect{30, 0, 70, 10})) << "trunc(101 * 0.5) = 50";
}

// Selecting the current page succeeds without notifying; indexes below 0 or at the page count
// fail.
TEST(TabLayout, PagesSelectionAndNotifications)
{
    FakeManager manager;
    CTabLayoutUI tab;
    CControlUI* pages[3];
    for (auto& page : pages) page = Child(tab, L"");
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_TRUE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible()) << "later pages are hidden as they are added";
    EXPECT_FALSE(pages[2]->IsVisible());
    // The manager is attached only after the pages are added, so adding them records nothing in
    // it.
    tab.SetManager(&manager, nullptr, true);

    EXPECT_TRUE(tab.SelectPage(0)) << "the current page";
    EXPECT_TRUE(manager.sent.empty()) << "sends nothing";
    EXPECT_FALSE(tab.SelectPage(3)) << "index equal to the page count";
    EXPECT_FALSE(tab.SelectPage(-1));
    EXPECT_TRUE(tab.SelectPage(2));
    ASSERT_EQ(manager.sent.size(), 1u);
    EXPECT_EQ(manager.sent[0].type, L"tabselect");
    EXPECT_EQ(manager.sent[0].wParam, 2u);
    EXPECT_EQ(manager.sent[0].lParam, 0);
    EXPECT_EQ(manager.focus, pages[2]) << "the new page gets the focus";
    EXPECT_GE(manager.tabOrderInvalidations, 1);
    EXPECT_FALSE(pages[0]->IsVisible());
    EXPECT_TRUE(pages[2]->IsVisible());
    // The second argument is notify; with false the page still changes but no tabselect is sent.
    EXPECT_TRUE(tab.SelectPage(1, false));
    EXPECT_EQ(manager.sent.size(), 1u) << "notify=false";

    tab.SetAttribute(L"inset", L"5,5,5,5");
    pages[1]->SetAttribute(L"padding", L"1,2,3,4");
    // A page's rect is the tab's less inset and page padding: left 0 + 5 + 1 = 6, top 5 + 2 = 7,
    // right 100 - 5 - 3 = 92, bottom 80 - 5 - 4 = 71.
    tab.SetPos({0, 0, 100, 80});
    EXPECT_EQ(pages[1]->GetPos(), (UIRect{6, 7, 92, 71}));

    // Removing before the selection shifts it; removing the selection selects page 0.
    EXPECT_TRUE(tab.RemoveAt(0));
    // Page 1 was selected; removing index 0 shifts it to index 0.
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_TRUE(tab.GetItemAt(0)->IsVisible());
    // This removes the selected page itself, so page 0 of what remains is selected and shown.
    EXPECT_TRUE(tab.RemoveAt(0));
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_TRUE(tab.GetItemAt(0)->IsVisible()) << "remaining page shown";
    tab.RemoveAll();
    // An empty tab has selection -1.
    EXPECT_EQ(tab.GetCurSel(), -1);
}

TEST(TabLayout, InsertingBeforeTheSelectionShiftsIt)
{
    CTabLayoutUI tab;
    Child(tab, L"");
    Child(tab, L"");
    ASSERT_TRUE(tab.SelectPage(1, false));
    auto* inserted = new CControlUI();
    // Inserting at 0 ahead of selection 1 moves the selection to 2 and leaves the new page hidden.
    ASSERT_TRUE(tab.AddAt(inserted, 0));
    EXPECT_EQ(tab.GetCurSel(), 2);
    EXPECT_FALSE(inserted->IsVisible());
}

// With UIFIND_TOP_FIRST later children are tried first, so a floating control added after a flow
// child wins where they overlap.
TEST(FindControl, HitTestFindsTheTopmostMouseEnabledControl)
{
    CContainerUI root;
    CControlUI* below = Child(root, L"name=\"below\"");
    CControlUI* above = Child(root, L"name=\"above\" float=\"true\" pos=\"10,10,30,30\"");
    CControlUI* ghost = Child(root, L"name=\"ghost\" float=\"true\" pos=\"0,0,100,100\" mouse=\"false\"");
    root.SetPos({0, 0, 100, 100});
    // The callback returns each control it is given, so the result is the first control that
    // passes the flags.
    auto hit = [&](int x, int y) {
        UIPoint p{x, y};
        return root.FindControl([](CControlUI* c, void*) { return c; }, &p,
                                UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
    };
    EXPECT_EQ(hit(20, 20), above);
    EXPECT_EQ(hit(50, 50), below) << "a control that ignores the mouse is passed over";
    above->SetVisible(false);
    EXPECT_EQ(hit(20, 20), below) << "hidden controls are not hit";
    // A point outside the root hits nothing and gives null.
    EXPECT_EQ(hit(150, 20), nullptr);
    (void)ghost;

    // With UIFIND_ME_FIRST the container is visited before its children, which follow in insertion
    // order; the root has no name and is labelled "root".
    std::vector<std::wstring> order;
    root.FindControl(
        [&](CControlUI* c, void*) -> CControlUI* {
            order.push_back(c->GetName().empty() ? L"root" : c->GetName());
            return nullptr;
        },
        nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"root", L"below", L"above", L"ghost"}));
}

// The child's rect 40..80 lies partly outside the root's 0..50, so the invalidated rect is their
// intersection, 40..50.
TEST(Control, InvalidationIsClippedByAncestors)
{
    FakeManager manager;
    CContainerUI root;
    auto* child = new CControlUI();
    root.Add(child);
    root.SetManager(&manager, nullptr, true);
    root.SetPos({0, 0, 50, 50});
    child->SetPos({40, 40, 80, 80});
    // Drops the rects recorded while attaching and placing, so only the colour change is counted.
    manager.invalidated.clear();
    child->SetBkColor(0xFF123456);
    ASSERT_EQ(manager.invalidated.size(), 1u);
    EXPECT_EQ(manager.invalidated[0], (UIRect{40, 40, 50, 50}));
    root.SetVisible(false);
    manager.invalidated.clear();
    child->SetBkColor(0xFF654321);
    EXPECT_TRUE(manager.invalidated.empty()) << "nothing for a control under a hidden ancestor";
}

}  // namespace
