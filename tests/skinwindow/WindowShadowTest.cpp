// The drop shadow window: its settings, its pixels on the screen around a
// frame, and how it follows the frame.
#include "FrameTestSupport.h"

#include "platform/Text.h"
#include "skinui/manager/UIManager.h"
#include "skinui/render/Bitmap.h"
#include "skinui/window/WindowShadow.h"
#include "skinui/window/WindowWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace {

using namespace SkinUI;
using namespace SkinWindowTest;
namespace headless = platform::headless;

// The main installer window's shadow attributes on a small white window.
const wchar_t* const kShadowLayout =
    LR"(<Window size="200,120" caption="0,0,0,30" roundcorner="2,2"
    showshadow="true" shadowsize="6" shadowsharpness="10" shadowdarkness="20" shadowposition="1,1"
    shadowcolor="#26003B76">
  <VerticalLayout bkcolor="#FFFFFFFF">
    <Control height="40" />
    <Button name="okBtn" text="OK" height="30" />
  </VerticalLayout>
</Window>)";

// Premultiplied shadow colour (red 0x76, green 0x3B, blue 0) at `alpha`
// composed over the screen's opaque black.
uint32_t ShadowOverBlack(int alpha)
{
    // Integer division truncates each channel. At alpha 20, red 0x76 is 118 * 20 / 255 = 9 and
    // green 0x3B is 59 * 20 / 255 = 4, giving 0xFF090400. Blue stays 0, and alpha is forced opaque
    // because the result is what the screen shows, not the shadow's own pixel.
    const uint32_t a = static_cast<uint32_t>(alpha);
    return 0xFF000000u | ((0x76u * a / 255) << 16) | ((0x3Bu * a / 255) << 8);
}

// Returns the largest absolute difference over the four 8-bit channels, alpha included. For
// example, 0xFF090400 against 0xFF0A0400 gives 1, which is the slack the screen probes allow for
// rounding in the blend.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class WindowShadowTest : public FrameTest {};

// Each case starts from the layout's own values (size 6, sharpness 10, darkness 20, offset 1,1),
// calls one setter, and checks both its return and the field read back. The table puts the bounds
// at -20..20 for size and for each offset, 0..255 for darkness, and from 0 up to but not including
// 21 for sharpness.
TEST_F(WindowShadowTest, SettersRejectOutOfRangeValuesAndKeepTheOldOne)
{
    struct Case {
        const char* name;
        std::function<bool(CWindowShadow&)> set;
        bool accepted;
        std::function<int(const ShadowSettings&)> read;
        int value;  // after the call
    };
    auto size = [](const ShadowSettings& s) { return s.size; };
    auto sharpness = [](const ShadowSettings& s) { return s.sharpness; };
    auto darkness = [](const ShadowSettings& s) { return s.darkness; };
    auto offsetX = [](const ShadowSettings& s) { return s.offsetX; };
    auto offsetY = [](const ShadowSettings& s) { return s.offsetY; };
    // The two "position 0,-21" cases make the same call but read different fields: one bad
    // coordinate must leave both offsets unchanged, not only the bad one.
    const Case cases[] = {
        {"size 21", [](CWindowShadow& s) { return s.SetSize(21); }, false, size, 6},
        {"size -21", [](CWindowShadow& s) { return s.SetSize(-21); }, false, size, 6},
        {"size 20", [](CWindowShadow& s) { return s.SetSize(20); }, true, size, 20},
        {"size -20", [](CWindowShadow& s) { return s.SetSize(-20); }, true, size, -20},
        {"darkness 256", [](CWindowShadow& s) { return s.SetDarkness(256); }, false, darkness, 20},
        {"darkness -1", [](CWindowShadow& s) { return s.SetDarkness(-1); }, false, darkness, 20},
        {"darkness 255", [](CWindowShadow& s) { return s.SetDarkness(255); }, true, darkness, 255},
        {"darkness 0", [](CWindowShadow& s) { return s.SetDarkness(0); }, true, darkness, 0},
        {"sharpness 21", [](CWindowShadow& s) { return s.SetSharpness(21); }, false, sharpness, 10},
        {"sharpness -1", [](CWindowShadow& s) { return s.SetSharpness(-1); }, false, sharpness, 10},
        {"sharpness 0", [](CWindowShadow& s) { return s.SetSharpness(0); }, true, sharpness, 0},
        {"position 21,0", [](CWindowShadow& s) { return s.SetPosition(21, 0); }, false, offsetX, 1},
        {"position 0,-21 keeps x", [](CWindowShadow& s) { return s.SetPosition(0, -21); }, false, offsetX, 1},
        {"position 0,-21 keeps y", [](CWindowShadow& s) { return s.SetPosition(0, -21); }, false, offsetY, 1},
        {"position -20,20", [](CWindowShadow& s) { return s.SetPosition(-20, 20); }, true, offsetY, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh shadow per case, so a value one case accepts cannot become the starting point of
        // the next.
        CWindowShadow shadow;
        // The && chain stops at the first refused setter, so a broken baseline fails here rather
        // than showing up as a wrong expected value.
        ASSERT_TRUE(shadow.SetSize(6) && shadow.SetSharpness(10) && shadow.SetDarkness(20) && shadow.SetPosition(1, 1));
        EXPECT_EQ(c.set(shadow), c.accepted);
        EXPECT_EQ(c.read(shadow.GetSettings()), c.value);
    }
}

// Initialize is expected to report false when already done. Create must refuse a null window, a
// second call on the same object, and a second shadow for a window that already has one.
// FromParent maps the owner window back to the object that registered for it.
TEST_F(WindowShadowTest, InitializeOnceAndCreateOncePerWindow)
{
    EXPECT_TRUE(CWindowShadow::IsInitialized());
    EXPECT_FALSE(CWindowShadow::Initialize());  // done by the fixture already

    TestFrame plain(L"<Window size=\"100,80\"><Control bkcolor=\"#FFFFFFFF\" /></Window>");
    ASSERT_TRUE(plain.Open());
    EXPECT_EQ(CWindowShadow::FromParent(plain.GetHWND()), nullptr);  // not asked for by the layout

    CWindowShadow first, second;
    EXPECT_FALSE(first.Create(nullptr));
    ASSERT_TRUE(first.Create(plain.GetHWND()));
    EXPECT_EQ(CWindowShadow::FromParent(plain.GetHWND()), &first);
    EXPECT_FALSE(first.Create(plain.GetHWND()));
    EXPECT_FALSE(second.Create(plain.GetHWND()));
    const uint32_t exStyle = platform::GetWindowExStyle(first.GetShadowWindow());
    // Layered for per-pixel alpha, transparent so mouse input passes through to whatever lies
    // underneath.
    EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(platform::GetOwnerWindow(first.GetShadowWindow()), plain.GetHWND());
    // Answering MA_NOACTIVATE keeps a click on the shadow from activating it.
    EXPECT_EQ(platform::SendWindowMessage(first.GetShadowWindow(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

TEST_F(WindowShadowTest, MainWindowShadowOnTheScreen)
{
    TestFrame frame(kShadowLayout);
    ASSERT_TRUE(frame.Open(nullptr, 400, 300));
    CWindowShadow* shadow = CWindowShadow::FromParent(frame.GetHWND());
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return shadow->IsShown() && platform::IsWindowVisible(shadow->GetShadowWindow()); }));
    PumpFor(50);

    // 6 pixels beyond the window, shifted one pixel right and down.
    const platform::WinRect at = platform::GetWindowRectangle(shadow->GetShadowWindow());
    // The window is 200 x 120 at (400, 300). The shadow reaches size 6 past each side and is
    // shifted by the offset 1,1, so it starts at 400 - 6 + 1 = 395 and 300 - 6 + 1 = 295, and is
    // 200 + 2 * 6 = 212 wide and 120 + 12 = 132 high.
    EXPECT_EQ(at, (platform::WinRect{395, 295, 395 + 212, 295 + 132}));

    const headless::Image screen = headless::CaptureScreen();
    // The probe lines cross the middle of each side (row 360, column 500), away from the rounded
    // corners.
    const int row = 300 + 60, column = 400 + 100;
    struct Probe {
        const char* where;
        int x, y;
        int alpha;  // -1: the window's own white
    };
    // The shadow's solid part is the window's rectangle moved by (1, 1), covering x 401..600 and y
    // 301..420. Darkness 20 holds there and fades to 9 at six pixels out. This is why the right
    // and bottom probes count from 600 and 420, while the left and top ones count from 401 and
    // 301.
    const Probe probes[] = {
        {"inside the window", 500, 360, -1},
        {"right: under the shifted edge", 600, row, 20},
        {"right, 1 out", 601, row, 18},
        {"right, 3 out", 603, row, 14},
        {"right, 6 out", 606, row, 9},
        {"right, past the shadow", 607, row, 0},
        {"bottom, 1 out", column, 421, 18},
        {"bottom, 6 out", column, 426, 9},
        {"bottom, past the shadow", column, 427, 0},
        // Left and top: one pixel less, the shadow being shifted away.
        {"left, 2 from the shifted edge", 399, row, 16},
        {"left, 6 from the shifted edge", 395, row, 9},
        {"left, past the shadow", 394, row, 0},
        {"top, 6 from the shifted edge", column, 295, 9},
        {"top, past the shadow", column, 294, 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        const uint32_t pixel = screen.At(p.x, p.y);
        // -1 stands for the window's opaque white and 0 for the bare black screen; any other alpha
        // is the shadow colour blended over black.
        const uint32_t expected = p.alpha < 0 ? 0xFFFFFFFFu : p.alpha == 0 ? 0xFF000000u : ShadowOverBlack(p.alpha);
        EXPECT_LE(ChannelDistance(pixel, expected), 1) << std::hex << pixel << " instead of " << expected;
    }
}

TEST_F(WindowShadowTest, ShadowFollowsMovesSizesAndVisibility)
{
    TestFrame frame(kShadowLayout);
    ASSERT_TRUE(frame.Open(nullptr, 400, 300));
    platform::WindowHandle window = frame.GetHWND();
    CWindowShadow* shadow = CWindowShadow::FromParent(window);
    ASSERT_NE(shadow, nullptr);
    platform::WindowHandle shadowWindow = shadow->GetShadowWindow();
    auto shadowRect = [&] { return platform::GetWindowRectangle(shadowWindow); };
    ASSERT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadowWindow); }));

    // Moves are followed synchronously, so the rectangle is read straight after the call without
    // pumping: at (700, 500) the shadow sits at 700 - 6 + 1 = 695 and 500 - 6 + 1 = 495.
    platform::SetWindowPosition(window, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(shadowRect().left, 695);
    EXPECT_EQ(shadowRect().top, 495);

    // Growing waits for the next paint of the window, then rebuilds.
    platform::SetWindowPosition(window, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER);
    // The same 2 * 6 margin applies: 260 + 12 = 272 and 150 + 12 = 162.
    EXPECT_TRUE(PumpUntil([&] { return shadowRect().Width() == 272 && shadowRect().Height() == 162; }))
        << shadowRect().Width() << "x" << shadowRect().Height();
    // Shrinking rebuilds at once.
    platform::SetWindowPosition(window, 0, 0, 180, 100, SWP_NOMOVE | SWP_NOZORDER);
    // 180 + 12 = 192 and 100 + 12 = 112, read without pumping.
    EXPECT_EQ(shadowRect().Width(), 192);
    EXPECT_EQ(shadowRect().Height(), 112);

    platform::ShowNativeWindow(window, SW_HIDE);
    // Hiding is followed at once. Showing again is waited for with PumpUntil, so the test does not
    // require it to be immediate.
    EXPECT_FALSE(platform::IsWindowVisible(shadowWindow));
    EXPECT_FALSE(shadow->IsShown());
    platform::ShowNativeWindow(window, SW_SHOWNORMAL);
    EXPECT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadowWindow); }));

    // Minimized and maximized windows are expected to lose their shadow, and each restore must
    // bring it back.
    frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpFor(20);
    EXPECT_FALSE(platform::IsWindowVisible(shadowWindow));
    frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadowWindow); }));

    frame.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpFor(20);
    EXPECT_FALSE(platform::IsWindowVisible(shadowWindow));
    frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadowWindow); }));

    platform::DestroyNativeWindow(window);
    // Destroying the owner takes the shadow window with it and removes the FromParent entry.
    EXPECT_FALSE(platform::IsWindowAlive(shadowWindow));
    EXPECT_EQ(CWindowShadow::FromParent(window), nullptr);
}

TEST_F(WindowShadowTest, ShadowLiesUnderItsWindowAndLetsClicksThrough)
{
    // A window behind the frame, reaching under the shadow on the right.
    class Background : public CWindowWnd {
    public:
        int buttonDowns = 0;

    protected:
        std::wstring_view GetWindowClassName() const override { return L"ZxShadowBackground"; }
        intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
        {
            // Counts presses, then leaves the message to the default handling.
            if (message == WM_LBUTTONDOWN) ++buttonDowns;
            return CWindowWnd::HandleMessage(message, wParam, lParam);
        }
    } background;
    // The background spans x 550..750 and y 250..500. The point (603, 360), three pixels right of
    // the frame inside the shadow, therefore lies over it.
    ASSERT_NE(background.Create(nullptr, L"background", WS_POPUP | WS_VISIBLE, 0, 550, 250, 200, 250), nullptr);

    TestFrame frame(kShadowLayout);
    ASSERT_TRUE(frame.Open(nullptr, 400, 300));
    CWindowShadow* shadow = CWindowShadow::FromParent(frame.GetHWND());
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadow->GetShadowWindow()); }));

    // The list is read before PlaceWindowBelow runs and is taken as top to bottom: the entry after
    // the frame is below it, the one before is above.
    const auto order = platform::GetTopLevelWindows();
    const auto frameAt = std::find(order.begin(), order.end(), frame.GetHWND());
    ASSERT_NE(frameAt, order.end());
    // The call's result only decides which stacking to expect. A false return is the case where
    // the platform will not put an owned window below its owner.
    if (platform::PlaceWindowBelow(shadow->GetShadowWindow(), frame.GetHWND())) {
        ASSERT_NE(frameAt + 1, order.end());
        EXPECT_EQ(*(frameAt + 1), shadow->GetShadowWindow()) << "the shadow is not directly below its window";
    } else {
        // A window manager that keeps owned windows above their owner (Windows)
        // gets the shadow above, with the window's part cut out of it.
        ASSERT_NE(frameAt, order.begin());
        EXPECT_EQ(*(frameAt - 1), shadow->GetShadowWindow()) << "the shadow is not directly above its window";
        const platform::WinRect shadowRect = platform::GetWindowRectangle(shadow->GetShadowWindow());
        const platform::WinRect frameRect = platform::GetWindowRectangle(frame.GetHWND());
        const headless::Image image = headless::CaptureWindow(shadow->GetShadowWindow());
        ASSERT_GT(image.width, 0);
        // The frame's centre in the shadow window's coordinates is (500 - 395, 360 - 295) = (105,
        // 65). Alpha 0 there means the window's part is cut out of the shadow.
        EXPECT_EQ(image.At((frameRect.left + frameRect.right) / 2 - shadowRect.left,
                           (frameRect.top + frameRect.bottom) / 2 - shadowRect.top) >>
                      24,
                  0u)
            << "the shadow covers its window";
    }

    // A click on the window's button reaches the window...
    const platform::WinPoint ok = ControlCenter(frame, L"okBtn");
    // ControlCenter gives the button's centre in screen coordinates, and the frame must count
    // exactly one click.
    headless::Click(ok.x, ok.y);
    EXPECT_TRUE(PumpUntil([&] { return frame.CountOf(L"click") == 1; }));
    // ...and one on the shadow beside it reaches the window behind.
    headless::Click(603, 360);
    // The press reaching the background shows the shadow lets clicks through, whichever stacking
    // was chosen above.
    EXPECT_TRUE(PumpUntil([&] { return background.buttonDowns == 1; }));
    // The shadow never takes the activation.
    EXPECT_NE(platform::GetActiveWindow(), shadow->GetShadowWindow());
}

TEST_F(WindowShadowTest, ImageShadowIsANinePatchAroundTheWindow)
{
    // A 9 x 9 image: 3-pixel green corners and edges around a red middle.
    const auto folder =
        std::filesystem::temp_directory_path() / ("shadow-image-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    auto image = CBitmap::Create(9, 9);
    ASSERT_NE(image, nullptr);
    // Colours are ARGB: 0xFFFF0000 is opaque red for the 3 x 3 middle, and 0xFF00FF00 is opaque
    // green for the ring of corners and edges.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            image->SetPixel(x, y, x >= 3 && x < 6 && y >= 3 && y < 6 ? 0xFFFF0000u : 0xFF00FF00u);
    image->MarkDirty();
    ASSERT_TRUE(image->WritePng((folder / "shadow.png").wstring()));
    // Makes shadowimage="shadow.png" resolve inside the temporary folder.
    CUIManager::SetResourcePath(platform::Utf8ToWide(folder.string()));

    TestFrame frame(
        LR"(<Window size="100,60" showshadow="true" shadowimage="shadow.png" shadowcorner="3,3,3,3">
      <Control bkcolor="#FFFFFFFF" /></Window>)");
    ASSERT_TRUE(frame.Open(nullptr, 300, 200));
    CWindowShadow* shadow = CWindowShadow::FromParent(frame.GetHWND());
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(shadow->GetShadowWindow()); }));
    PumpFor(30);
    // With shadowcorner 3 on each side and no offset, the shadow reaches three pixels past each
    // edge: from 300 - 3 = 297 to 400 + 3 = 403, and from 200 - 3 = 197 to 260 + 3 = 263.
    EXPECT_EQ(platform::GetWindowRectangle(shadow->GetShadowWindow()), (platform::WinRect{297, 197, 403, 263}));

    const headless::Image screen = headless::CaptureScreen();
    // x 298 and y 261 fall in the three-pixel bands 297..299 and 260..262. The red middle is
    // hidden under the window's white.
    EXPECT_EQ(screen.At(298, 230), 0xFF00FF00u);  // the left edge band
    EXPECT_EQ(screen.At(350, 261), 0xFF00FF00u);  // the bottom edge band
    EXPECT_EQ(screen.At(296, 230), 0xFF000000u);  // past the image
    EXPECT_EQ(screen.At(350, 230), 0xFFFFFFFFu);  // the window over the middle
    // Errors on removal are dropped so cleanup cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Create replaces the frame's window procedure with its own. The destructor at the end of the
// inner block must put the saved one back, destroy the shadow window and drop the FromParent
// entry. The move and close that follow check the frame still runs on its own procedure.
TEST_F(WindowShadowTest, DestroyingTheShadowFirstGivesTheWindowItsProcedureBack)
{
    TestFrame frame(L"<Window size=\"100,80\"><Control bkcolor=\"#FFFFFFFF\" /></Window>");
    ASSERT_TRUE(frame.Open());
    const platform::WindowProc before = platform::GetWindowProcedure(frame.GetHWND());
    platform::WindowHandle shadowWindow = nullptr;
    {
        CWindowShadow shadow;
        ASSERT_TRUE(shadow.Create(frame.GetHWND()));
        shadowWindow = shadow.GetShadowWindow();
        EXPECT_NE(platform::GetWindowProcedure(frame.GetHWND()), before);
    }
    EXPECT_EQ(platform::GetWindowProcedure(frame.GetHWND()), before);
    EXPECT_FALSE(platform::IsWindowAlive(shadowWindow));
    EXPECT_EQ(CWindowShadow::FromParent(frame.GetHWND()), nullptr);
    // The window still works.
    platform::SetWindowPosition(frame.GetHWND(), 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Close(4) is called before ShowModal, and the modal loop is expected to return that code
    // rather than wait.
    frame.Close(4);
    EXPECT_EQ(frame.ShowModal(), 4);
}

}  // namespace
