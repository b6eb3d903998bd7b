// A skinned window's edit fields on the headless display: focus lays the
// native edit window over the text band, typing comes back as the edit's
// text with "textchanged", Enter is "return", and leaving the edit (by a
// click, Tab or another window) closes the native window without leaving
// anything behind.
#include "EditTestSupport.h"
#include "FrameTestSupport.h"

#include "skinui/controls/EditUI.h"
#include "skinui/core/ContainerUI.h"
#include "skinui/manager/UIManager.h"
#include "skinui/window/EditWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace SkinUI;
using platform::WindowHandle;
using SkinWindowTest::TestFrame;
namespace headless = platform::headless;

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;

const wchar_t kLayout[] =
    LR"(<Window size="400,220">
  <VerticalLayout name="root" bkcolor="#FFE0E0E0">
    <Edit name="edit" height="36" textpadding="10,0,10,0" text="start" textcolor="#FF333333"
          nativebkcolor="#FF00FF00" nativetextcolor="#FFFF0000"/>
    <Button name="btn" height="30" text="OK"/>
    <Edit name="second" height="30" password="true" tipvalue="hint"/>
    <Edit name="ro" height="30" readonly="true" text="fixed"/>
    <Edit name="all" height="30" autoselall="true" text="select me"/>
  </VerticalLayout>
</Window>)";

class EditWndTest : public SkinWindowTest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(EditTest::EnsureDisplay());
        m_frame = std::make_unique<TestFrame>(kLayout, L"EditWndTestFrame");
        // Each test's window a little further right: the previous test's
        // last click must not make this test's first one a double click.
        static int shift = 0;
        shift = (shift + 1) % 40;
        ASSERT_TRUE(m_frame->Open(nullptr, 100 + 10 * shift, 100));
    }
    void TearDown() override
    {
        FrameTest::TearDown();  // the windows go before the objects bound to them
        m_frame.reset();
    }

    CUIManager& Manager() { return m_frame->GetManager(); }
    CEditUI* Edit(std::wstring_view name)
    {
        return static_cast<CEditUI*>(Manager().FindControlByName(name)->FindInterface(L"Edit"));
    }
    WindowHandle NativeOf(std::wstring_view name) { return Manager().GetNativeWindow(Edit(name)); }
    void ClickControl(std::wstring_view name)
    {
        const platform::WinPoint p = SkinWindowTest::ControlCenter(*m_frame, name);
        headless::Click(p.x, p.y);
        SkinWindowTest::PumpFor(50);
    }
    // Opens editing on an edit by clicking it; the native window.
    WindowHandle StartEditing(std::wstring_view name)
    {
        ClickControl(name);
        WindowHandle native = NativeOf(name);
        EXPECT_NE(native, nullptr) << "no native window";
        EXPECT_EQ(platform::GetKeyboardFocus(), native);
        return native;
    }
    bool Gone(WindowHandle window)
    {
        return SkinWindowTest::PumpUntil([&] { return !platform::IsWindowAlive(window); }, 1000);
    }
    UIRect ClientRectInParent(WindowHandle child)
    {
        const platform::WinRect screen = platform::GetWindowRectangle(child);
        const platform::WinPoint origin = platform::ClientToScreenPoint(m_frame->GetHWND(), {0, 0});
        return {screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
    }

    std::unique_ptr<TestFrame> m_frame;
};

TEST_F(EditWndTest, FocusLaysTheNativeWindowOverTheTextBand)
{
    CEditUI* edit = Edit(L"edit");
    EXPECT_EQ(edit->GetNativeWindow(), nullptr);
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    EXPECT_NE(edit->GetNativeWindow(), nullptr);
    EXPECT_EQ(platform::GetParentWindow(native), m_frame->GetHWND());
    EXPECT_EQ(platform::GetWindowClassName(native), L"EditWnd");

    // The text rectangle less padding, narrowed to the font's height and centred.
    const int fontHeight = Manager().GetDefaultFont()->Height();
    const UIRect item = edit->GetPos();
    const UIRect placed = ClientRectInParent(native);
    EXPECT_EQ(placed.left, item.left + 10);
    EXPECT_EQ(placed.right, item.right - 10);
    EXPECT_EQ(placed.Height(), fontHeight);
    EXPECT_EQ(placed.top - item.top, (item.Height() - fontHeight) / 2);

    // The press that opened it is over: the window holds no capture.
    EXPECT_FALSE(Manager().IsMouseCaptured());
    EXPECT_EQ(platform::GetMouseCapture(), nullptr);
    const platform::WinPoint button = SkinWindowTest::ControlCenter(*m_frame, L"btn");
    headless::InjectMouseMove(button.x, button.y);
    SkinWindowTest::PumpFor(20);
    EXPECT_EQ(Manager().GetHoverControl(), Manager().FindControlByName(L"btn"));

    // The text, the caret at its end, the edit's native colours.
    EXPECT_EQ(EditTest::TextOf(native), L"start");
    EXPECT_EQ(EditTest::SelectionOf(native), std::make_pair(5u, 5u));
    SkinWindowTest::PumpFor(30);
    const EditTest::Picture picture = EditTest::Capture(native);
    EXPECT_EQ(picture.At(picture.width - 1, 0), kGreen);
    EXPECT_NE(picture.ColumnWithRun(kRed, 3), -1);
}

TEST_F(EditWndTest, TypingComesBackAsTheEditTextAndEnterAsReturn)
{
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    EditTest::Type(L"ab中");
    EXPECT_EQ(Edit(L"edit")->GetText(), L"startab中");
    EXPECT_EQ(m_frame->CountOf(L"textchanged"), 3);

    EditTest::Press(VK_RETURN);
    SkinWindowTest::PumpFor(20);
    EXPECT_EQ(m_frame->CountOf(L"return"), 1);
    EXPECT_EQ(Edit(L"edit")->GetText(), L"startab中");
    EXPECT_EQ(m_frame->CountOf(L"textchanged"), 3);

    // A text set by the program shows in the native window.
    Edit(L"edit")->SetText(L"from code");
    EXPECT_EQ(EditTest::TextOf(native), L"from code");
}

TEST_F(EditWndTest, AtMostMaxCharCharactersAreAccepted)
{
    ASSERT_EQ(Edit(L"edit")->GetMaxChar(), 255);
    Edit(L"edit")->SetText(L"");
    ASSERT_NE(StartEditing(L"edit"), nullptr);
    EditTest::Type(std::wstring(300, L'x'));
    EXPECT_EQ(Edit(L"edit")->GetText(), std::wstring(255, L'x'));
}

TEST_F(EditWndTest, ClickingAnotherControlClosesTheNativeWindowAndKeepsTheText)
{
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    EditTest::Type(L"!");
    ClickControl(L"btn");
    EXPECT_TRUE(Gone(native));
    EXPECT_EQ(Edit(L"edit")->GetNativeWindow(), nullptr);
    EXPECT_EQ(NativeOf(L"edit"), nullptr);
    EXPECT_FALSE(Edit(L"edit")->IsFocused());
    EXPECT_EQ(Edit(L"edit")->GetText(), L"start!");
    EXPECT_EQ(m_frame->CountOf(L"click"), 1);
    EXPECT_EQ(platform::GetKeyboardFocus(), m_frame->GetHWND());
}

TEST_F(EditWndTest, TabMovesFocusOnAndEachEditOpensItsOwnWindow)
{
    WindowHandle first = StartEditing(L"edit");
    ASSERT_NE(first, nullptr);
    EditTest::Press(VK_TAB);  // to the button
    EXPECT_TRUE(Gone(first));
    EXPECT_EQ(Manager().GetFocus(), Manager().FindControlByName(L"btn"));
    EditTest::Press(VK_TAB);  // to the password edit
    SkinWindowTest::PumpFor(20);
    WindowHandle second = NativeOf(L"second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(platform::GetKeyboardFocus(), second);
    // The hint standing in for the text is not offered for editing.
    EXPECT_EQ(EditTest::TextOf(second), L"");
    EXPECT_NE(platform::GetWindowStyle(second) & ES_PASSWORD, 0u);
    EditTest::Type(L"pw");
    EXPECT_EQ(Edit(L"second")->GetText(), L"pw");
}

TEST_F(EditWndTest, ReadOnlyAndSelectAllAreCarriedOver)
{
    WindowHandle readOnly = StartEditing(L"ro");
    ASSERT_NE(readOnly, nullptr);
    EditTest::Type(L"x");
    EditTest::Press(VK_BACK);
    EXPECT_EQ(Edit(L"ro")->GetText(), L"fixed");
    EXPECT_EQ(m_frame->CountOf(L"textchanged"), 0);

    WindowHandle all = StartEditing(L"all");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(Gone(readOnly));
    EXPECT_EQ(EditTest::SelectionOf(all), std::make_pair(0u, 9u));
    EditTest::Type(L"y");
    EXPECT_EQ(Edit(L"all")->GetText(), L"y");
}

TEST_F(EditWndTest, AClickOnThePaddingKeepsEditingAndPlacesTheCaret)
{
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    const UIRect item = Edit(L"edit")->GetPos();
    const platform::WinPoint p = SkinWindowTest::ScreenPoint(m_frame->GetHWND(), item.left + 2, item.top + 3);
    headless::Click(p.x, p.y);
    SkinWindowTest::PumpFor(50);
    EXPECT_TRUE(platform::IsWindowAlive(native));
    EXPECT_EQ(platform::GetKeyboardFocus(), native);
    EXPECT_EQ(EditTest::SelectionOf(native), std::make_pair(0u, 0u));
    EditTest::Type(L">");
    EXPECT_EQ(Edit(L"edit")->GetText(), L">start");
}

TEST_F(EditWndTest, TheWindowFollowsTheEditAndHidesWhenClippedAway)
{
    CEditUI* edit = Edit(L"edit");
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    UIRect moved = edit->GetPos();
    moved.Offset(0, 40);
    edit->SetPos(moved);
    EXPECT_EQ(ClientRectInParent(native).left, moved.left + 10);
    EXPECT_GT(ClientRectInParent(native).top, moved.top);
    EXPECT_TRUE(platform::IsWindowVisible(native));

    // Outside its container nothing of it shows.
    moved.Offset(0, 1000);
    edit->SetPos(moved);
    EXPECT_FALSE(platform::IsWindowVisible(native));
    EXPECT_TRUE(platform::IsWindowAlive(native));
}

TEST_F(EditWndTest, DisablingOrDestroyingTheEditEndsEditing)
{
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    Edit(L"edit")->SetEnabled(false);
    EXPECT_TRUE(Gone(native));
    EXPECT_EQ(Edit(L"edit")->GetNativeWindow(), nullptr);

    // Removed from the tree while its window is open: the window goes with it.
    WindowHandle second = StartEditing(L"all");
    ASSERT_NE(second, nullptr);
    auto* root = static_cast<CContainerUI*>(Manager().FindControlByName(L"root"));
    ASSERT_TRUE(root->Remove(Edit(L"all")));
    EXPECT_FALSE(platform::IsWindowAlive(second));
    EXPECT_EQ(Manager().GetNativeWindow(nullptr), nullptr);
    SkinWindowTest::PumpFor(50);  // painting and the posted close find nothing stale
}

TEST_F(EditWndTest, FocusGoingToAnotherWindowClosesTheNativeWindow)
{
    WindowHandle native = StartEditing(L"edit");
    ASSERT_NE(native, nullptr);
    TestFrame other(kLayout, L"EditWndTestOther");
    ASSERT_TRUE(other.Open(nullptr, 600, 100));
    platform::SetKeyboardFocus(other.GetHWND());
    EXPECT_TRUE(Gone(native));
    EXPECT_EQ(Edit(L"edit")->GetNativeWindow(), nullptr);
    EXPECT_EQ(Edit(L"edit")->GetText(), L"start");
    platform::DestroyNativeWindow(other.GetHWND());
}

}  // namespace
