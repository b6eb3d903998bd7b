// What the headless screen shows: child windows composed over their parent,
// round window shapes, layered windows blended over what is below.
#include "HeadlessFixture.h"

#include <algorithm>

namespace windowing_test {
namespace {

using namespace platform::headless;
using ScreenPicture = HeadlessTest;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

TEST_F(ScreenPicture, ChildrenAreComposedOverTheirParentAndClippedToIt) {
    WindowHandle top = Make(WS_POPUP | WS_VISIBLE, 100, 50, 200, 100);
    WindowHandle child = Make(WS_CHILD | WS_VISIBLE, 150, 10, 100, 30, top);  // sticks out on the right
    WindowHandle hidden = Make(WS_CHILD, 0, 0, 20, 20, top);
    Pump();
    PresentColour(top, kRed);
    PresentColour(child, kGreen);
    PresentColour(hidden, kBlue);
    const Image screen = CaptureScreen();
    ASSERT_EQ(screen.width, 1920);
    EXPECT_EQ(screen.At(99, 60), kBlack);          // left of the window
    EXPECT_EQ(screen.At(100 + 10, 50 + 5), kRed);  // parent
    EXPECT_EQ(screen.At(100 + 160, 50 + 20), kGreen);
    EXPECT_EQ(screen.At(100 + 199, 50 + 20), kGreen);
    EXPECT_EQ(screen.At(100 + 200, 50 + 20), kBlack);  // the part outside the parent is cut off
    EXPECT_EQ(screen.At(100 + 5, 50 + 5), kRed);       // the hidden child is not drawn

    // Moving the child re-composes: its old place shows the parent again.
    SetWindowPosition(child, 0, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const Image moved = CaptureScreen();
    EXPECT_EQ(moved.At(100 + 160, 50 + 20), kRed);
    EXPECT_EQ(moved.At(100 + 10, 50 + 70), kGreen);

    // A grandchild is cut to its own parent (now at 0,60, 100x30), not only
    // to the top-level window.
    WindowHandle inner = Make(WS_CHILD | WS_VISIBLE, 90, 5, 40, 40, child);
    PresentColour(inner, kBlue);
    const Image nested = CaptureScreen();
    EXPECT_EQ(nested.At(100 + 95, 50 + 70), kBlue);
    EXPECT_EQ(nested.At(100 + 110, 50 + 70), kRed);  // right of the child
    EXPECT_EQ(nested.At(100 + 95, 50 + 95), kRed);   // below the child
    DestroyNativeWindow(inner);
    // Showing the hidden one brings its pixels in.
    ShowNativeWindow(hidden, SW_SHOWNA);
    EXPECT_EQ(CaptureScreen().At(100 + 5, 50 + 5), kBlue);
    // Destroying a child uncovers the parent.
    DestroyNativeWindow(hidden);
    EXPECT_EQ(CaptureScreen().At(100 + 5, 50 + 5), kRed);
}

TEST_F(ScreenPicture, RoundRegionClipsTheCorners) {
    WindowHandle w = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
    Pump();
    SetWindowRoundRegion(w, WinRect{0, 0, 101, 81}, 20, 20);
    PresentColour(w, kRed);
    const Image screen = CaptureScreen();
    EXPECT_EQ(screen.At(10, 10), kBlack);  // the corner pixel is outside
    EXPECT_EQ(screen.At(10 + 2, 10 + 2), kBlack);
    EXPECT_EQ(screen.At(10 + 10, 10), kRed);  // the top edge past the curve
    EXPECT_EQ(screen.At(10 + 50, 10 + 40), kRed);
    EXPECT_EQ(screen.At(10 + 99, 10 + 79), kBlack);  // the opposite corner
    EXPECT_EQ(screen.At(10 + 99, 10 + 40), kRed);
    // Removing the shape makes the window rectangular again.
    SetWindowRoundRegion(w, WinRect{}, 0, 0);
    EXPECT_EQ(CaptureScreen().At(10, 10), kRed);
}

TEST_F(ScreenPicture, LayeredWindowIsBlendedWithItsAlpha) {
    WindowHandle below = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle shadow =
        Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
    Pump();
    PresentColour(below, kRed);
    // 50% black over red in the left half, nothing in the right half.
    std::vector<uint32_t> image(40 * 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) image[static_cast<size_t>(y) * 40 + x] = 0x80000000u;
    ASSERT_TRUE(UpdateLayeredPixels(shadow, WinPoint{30, 40}, PixelView{image.data(), 40, 20, 160}));
    EXPECT_EQ(GetWindowRectangle(shadow), (WinRect{30, 40, 70, 60}));
    const Image screen = CaptureScreen();
    EXPECT_EQ(screen.At(35, 45), 0xFF7F0000u);  // red scaled by 1 - 128/255
    EXPECT_EQ(screen.At(65, 45), kRed);         // transparent part
    EXPECT_EQ(screen.At(75, 45), kRed);         // beyond the layered window
    EXPECT_EQ(CaptureWindow(shadow).width, 40);

    // A constant alpha scales the whole image: a quarter of 50% black.
    ASSERT_TRUE(UpdateLayeredPixels(shadow, WinPoint{30, 40}, PixelView{image.data(), 40, 20, 160}, 64));
    EXPECT_EQ(CaptureScreen().At(35, 45), 0xFFDF0000u);

    // Clicks pass through the transparent shadow to the window below.
    Forget();
    Click(35, 45);
    Pump();
    EXPECT_EQ(Of(below, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(Of(shadow, WM_LBUTTONDOWN).empty());
}

TEST_F(ScreenPicture, LayeredPixelsNeedTheLayeredStyle) {
    WindowHandle plain = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    uint32_t pixel = 0xFFFFFFFFu;
    EXPECT_FALSE(UpdateLayeredPixels(plain, WinPoint{0, 0}, PixelView{&pixel, 1, 1, 4}));
    EXPECT_TRUE(SupportsLayeredWindows());
}

TEST_F(ScreenPicture, OwnedAndTopmostWindowsStackAbove) {
    WindowHandle owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle owned = Make(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
    WindowHandle other = Make(WS_POPUP | WS_VISIBLE, 20, 20, 100, 100);
    WindowHandle topmost = Make(WS_POPUP | WS_VISIBLE | 0, 200, 200, 10, 10, nullptr, WS_EX_TOPMOST);
    Pump();
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<WindowHandle>{topmost, other, owned, owner}));
    // Activating the owner brings the window it owns along, above it.
    SetForegroundWindow(owner);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<WindowHandle>{topmost, owned, owner, other}));
    PresentColour(owner, kRed);
    PresentColour(owned, kGreen);
    PresentColour(other, kBlue);
    const Image screen = CaptureScreen();
    EXPECT_EQ(screen.At(60, 60), kGreen);
    EXPECT_EQ(screen.At(30, 30), kRed);
    EXPECT_EQ(screen.At(110, 40), kBlue);
}

TEST_F(ScreenPicture, AShadowPlacedBelowItsOwnerStaysBelowIt) {
    WindowHandle other = Make(WS_POPUP | WS_VISIBLE, 100, 0, 100, 100);
    WindowHandle window = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    WindowHandle shadow = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, window,
                               WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    Pump();
    ASSERT_TRUE(PlaceWindowBelow(shadow, window));
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<WindowHandle>{window, shadow, other}));
    // Raising either keeps the pair together, the shadow underneath.
    for (WindowHandle raised : {other, window, shadow, other}) {
        RaiseWindow(raised);
        const auto order = GetTopLevelWindows();
        const auto at = std::find(order.begin(), order.end(), window);
        ASSERT_NE(at + 1, order.end());
        EXPECT_EQ(*(at + 1), shadow);
    }
    // Half-dark shadow under the whole window: the window covers it.
    PresentColour(window, kRed);
    PresentColour(other, kBlue);
    std::vector<uint32_t> dark(120 * 120, 0x80000000u);
    UpdateLayeredPixels(shadow, WinPoint{-10, -10}, PixelView{dark.data(), 120, 120, 480});
    SetForegroundWindow(window);
    const Image screen = CaptureScreen();
    EXPECT_EQ(screen.At(50, 50), kRed);
    EXPECT_EQ(screen.At(105, 50), 0xFF00007Fu);  // the shadow over the other window
}

TEST(RoundRegionSpans, RowsOfTheShape) {
    struct Case {
        WindowRegion region;
        int width, height;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        // No shape: every row is whole.
        {WindowRegion{}, 3, 2, {{0, 3}, {0, 3}}},
        // A plain rectangle inside the window.
        {WindowRegion{true, {1, 1, 3, 2}, 0, 0}, 4, 3, {{0, 0}, {1, 3}, {0, 0}}},
        // 8x8 with a 4x4 ellipse: two rows of curve at each end.
        {WindowRegion{true, {0, 0, 8, 8}, 4, 4},
         8,
         8,
         {{1, 7}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {1, 7}}},
        // The shape is cut to the window.
        {WindowRegion{true, {-2, 0, 10, 2}, 0, 0}, 5, 3, {{0, 5}, {0, 5}, {0, 0}}},
        // An ellipse as big as the rectangle: a circle.
        {WindowRegion{true, {0, 0, 10, 10}, 10, 10},
         10,
         10,
         {{3, 7}, {1, 9}, {1, 9}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {1, 9}, {1, 9}, {3, 7}}},
    };
    for (const Case& c : cases) {
        const auto spans = RoundRegionSpans(c.region, c.width, c.height);
        EXPECT_EQ(spans, c.expected) << "region " << c.region.rect.left << "," << c.region.rect.top << ","
                                     << c.region.rect.right << "," << c.region.rect.bottom << " ellipse "
                                     << c.region.ellipseWidth;
    }
}

}  // namespace
}  // namespace windowing_test
