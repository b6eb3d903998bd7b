// What a surface looks like on the screen and what it tells the desktop.
#include "SdlDisplayFixture.h"

#include "platform/Text.h"

#include <algorithm>

namespace sdltest {
namespace {

using platform::windowing::SurfaceParams;

// Colours are ARGB with opaque alpha. The desktop reads pixels without alpha, so tests compare
// against Rgb of these.
constexpr uint32_t kBlue = 0xFF2040C0u;
constexpr uint32_t kRed = 0xFFD02010u;
constexpr uint32_t kGreen = 0xFF10B040u;

// Drops the alpha byte so a colour can be compared with XDesktop::PixelAt, which also masks to 24
// bits; for example kBlue 0xFF2040C0 becomes 0x2040C0.
uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

class SdlSurfaceTest : public SdlDisplayFixture {};

// Rects are left, top, right, bottom, with right and bottom exclusive: {200, 150, 360, 250} is a
// 160 by 100 window, which the placement checks below confirm.
TEST_F(SdlSurfaceTest, HiddenUntilShownThenShowsItsPixelsWhereItWasPlaced) {
    const WindowHandle h = Handle(1);
    SurfaceParams params;
    params.title = L"surface-placed";
    params.rect = {200, 150, 360, 250};
    ASSERT_TRUE(backend->CreateSurface(h, params));
    // Gives the backend time to create the X window before it is looked up by title. Nothing is
    // shown yet, so the window must still be unmapped.
    PumpFor(100);
    const XDesktop::XWindow window = desktop->FindWindow("surface-placed");
    ASSERT_NE(window, 0u);
    XDesktop::Placement placement;
    ASSERT_TRUE(desktop->GetPlacement(window, placement));
    EXPECT_FALSE(placement.mapped) << "a surface starts hidden";

    SolidImage image(160, 100, kBlue);
    backend->ShowSurface(h, true, true);
    backend->PresentSurface(h, image.View(), {0, 0, 160, 100});
    // (280, 200) is the window's centre, 200 + 80 and 150 + 50. Waiting for it ensures the present
    // reached the screen before the geometry is read.
    ASSERT_TRUE(WaitForPixel(280, 200, Rgb(kBlue)));
    ASSERT_TRUE(desktop->GetPlacement(window, placement));
    EXPECT_TRUE(placement.mapped);
    EXPECT_EQ(placement.x, 200);
    EXPECT_EQ(placement.y, 150);
    EXPECT_EQ(placement.width, 160);
    EXPECT_EQ(placement.height, 100);
    // Borderless: the image reaches the window's very edges, and no further.
    EXPECT_EQ(desktop->PixelAt(200, 150), Rgb(kBlue));
    EXPECT_EQ(desktop->PixelAt(359, 249), Rgb(kBlue));
    EXPECT_NE(desktop->PixelAt(199, 150), Rgb(kBlue));
    EXPECT_NE(desktop->PixelAt(360, 249), Rgb(kBlue));

    // Hiding takes effect asynchronously, so the test polls until the X window reports unmapped
    // instead of checking once.
    backend->ShowSurface(h, false, false);
    EXPECT_TRUE(PumpUntil([&] { return desktop->GetPlacement(window, placement) && !placement.mapped; }));
}

TEST_F(SdlSurfaceTest, DirtyPartLandsInPlaceFromPaddedRows) {
    const WindowHandle h = Handle(1);
    SolidImage image(200, 120, kBlue, 13);
    // ShowSurface returns the X window, or 0 on failure. The window is 200 by 120, the size of the
    // image.
    ASSERT_NE(ShowSurface(h, "surface-dirty", {100, 100, 300, 220}, image), 0u);

    // Only the dirty rect is filled red and presented, so the rest of the window must keep the
    // blue of the first full present.
    image.Fill({10, 20, 50, 60}, kRed);
    backend->PresentSurface(h, image.View(), {10, 20, 50, 60});
    // (130, 140) is the centre of the dirty rect {10, 20, 50, 60} shifted by the window origin
    // (100, 100).
    ASSERT_TRUE(WaitForPixel(100 + 30, 100 + 40, Rgb(kRed)));
    struct Probe {
        int x, y;
        uint32_t expected;
    };
    // Probes sit on both sides of the dirty rect's edges: column 49 and row 59 are the last red
    // ones, 50 and 60 the first blue ones. (199, 119) is the window's far corner.
    const Probe probes[] = {
        {10, 20, kRed},  {49, 59, kRed},  {9, 20, kBlue},    {10, 19, kBlue},
        {50, 59, kBlue}, {49, 60, kBlue}, {199, 119, kBlue},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(desktop->PixelAt(100 + p.x, 100 + p.y), Rgb(p.expected)) << "client point " << p.x << "," << p.y;
    }
}

TEST_F(SdlSurfaceTest, MovedAndResizedSurfaceShowsTheLargerImage) {
    const WindowHandle h = Handle(1);
    SolidImage small(120, 80, kBlue);
    const XDesktop::XWindow window = ShowSurface(h, "surface-resized", {100, 100, 220, 180}, small);
    ASSERT_NE(window, 0u);

    // The new rect {400, 300, 600, 450} is 200 by 150, the size of the larger image presented
    // next.
    backend->MoveSurface(h, {400, 300, 600, 450});
    SolidImage large(200, 150, kGreen);
    // A red block fills the bottom-right 10 by 10 pixels. Seeing it at (595, 445), that is 400 +
    // 195 and 300 + 145, shows that the whole larger image landed at the new place.
    large.Fill({190, 140, 200, 150}, kRed);
    backend->PresentSurface(h, large.View(), {0, 0, 200, 150});
    ASSERT_TRUE(WaitForPixel(595, 445, Rgb(kRed)));
    EXPECT_EQ(desktop->PixelAt(400, 300), Rgb(kGreen));
    // (150, 150) lay inside the old rect, 100..220 by 100..180, and must no longer show the old
    // blue.
    EXPECT_NE(desktop->PixelAt(150, 150), Rgb(kBlue)) << "the old place is left";
    XDesktop::Placement placement;
    ASSERT_TRUE(desktop->GetPlacement(window, placement));
    EXPECT_EQ(placement.x, 400);
    EXPECT_EQ(placement.y, 300);
    EXPECT_EQ(placement.width, 200);
    EXPECT_EQ(placement.height, 150);
}

TEST_F(SdlSurfaceTest, RoundShapeCutsTheCornersAndFollowsResizing) {
    const WindowHandle h = Handle(1);
    SolidImage image(160, 120, kRed);
    const XDesktop::XWindow window = ShowSurface(h, "surface-round", {300, 200, 460, 320}, image);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(desktop->PixelAt(300, 200), Rgb(kRed)) << "rectangular before a shape is set";

    platform::WindowRegion region;
    region.isSet = true;
    // The region rect is one pixel wider and taller than the 160 by 120 window. The probes below
    // expect the last column and row, 159 and 119, to be cut only near the corners.
    region.rect = {0, 0, 161, 121};
    region.ellipseWidth = 40;
    region.ellipseHeight = 40;
    backend->SetSurfaceShape(h, region);
    backend->PresentSurface(h, image.View(), {0, 0, 160, 120});
    // The shape lands asynchronously, so the test first waits for the top-left pixel to lose its
    // red.
    ASSERT_TRUE(PumpUntil([&] { return desktop->PixelAt(300, 200) != Rgb(kRed); })) << "top-left corner stays";
    struct Probe {
        int x, y;
        bool inside;
    };
    // The four corner pixels and (2, 2) fall outside the 40 by 40 rounding. The edge midpoints and
    // (20, 20), the centre of a corner arc, stay inside.
    const Probe probes[] = {
        {0, 0, false}, {159, 0, false}, {0, 119, false}, {159, 119, false}, {2, 2, false},
        {80, 0, true}, {0, 60, true},   {159, 60, true}, {80, 119, true},   {20, 20, true},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(desktop->PixelAt(300 + p.x, 200 + p.y) == Rgb(kRed), p.inside)
            << "client point " << p.x << "," << p.y;
    }

    // The region stays as it was set (window coordinates) when the window
    // grows, until the window sets one for its new size.
    backend->MoveSurface(h, {300, 200, 520, 360});
    SolidImage larger(220, 160, kRed);
    backend->PresentSurface(h, larger.View(), {0, 0, 220, 160});
    // (450, 300) is the middle of the grown 220 by 160 window and lies inside the old region.
    ASSERT_TRUE(WaitForPixel(300 + 150, 200 + 100, Rgb(kRed))) << Describe(window);
    // Client point (200, 150) lies beyond the old 161 by 121 region, so it stays cut.
    EXPECT_NE(desktop->PixelAt(300 + 200, 200 + 150), Rgb(kRed)) << Describe(window);
    // A region sized for 220 by 160 now covers (200, 150). It cuts the new bottom-right corner
    // (219, 159) but keeps the right-edge midpoint (219, 80).
    region.rect = {0, 0, 221, 161};
    backend->SetSurfaceShape(h, region);
    ASSERT_TRUE(WaitForPixel(300 + 200, 200 + 150, Rgb(kRed))) << Describe(window);
    EXPECT_NE(desktop->PixelAt(300 + 219, 200 + 159), Rgb(kRed));
    EXPECT_EQ(desktop->PixelAt(300 + 219, 200 + 80), Rgb(kRed));
    EXPECT_NE(desktop->PixelAt(300, 200), Rgb(kRed));

    // A default-constructed region removes the shape, so the top-left pixel must show red again.
    backend->SetSurfaceShape(h, platform::WindowRegion{});
    EXPECT_TRUE(WaitForPixel(300, 200, Rgb(kRed))) << "removing the shape restores the corners";
}

TEST_F(SdlSurfaceTest, TitleReachesTheDesktopAsUtf8) {
    const WindowHandle h = Handle(1);
    SolidImage image(80, 60, kBlue);
    const XDesktop::XWindow window = ShowSurface(h, "surface-title", {50, 50, 130, 110}, image);
    ASSERT_NE(window, 0u);
    // The escapes name the same characters as the UTF-8 literal below, so the check covers the
    // conversion of a wide title into _NET_WM_NAME.
    backend->SetSurfaceTitle(h, L"Zorvix \x89c6\x9891 \x2713");
    EXPECT_TRUE(PumpUntil([&] { return desktop->Utf8Property(window, "_NET_WM_NAME") == "Zorvix 视频 ✓"; }))
        << desktop->Utf8Property(window, "_NET_WM_NAME");
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(SdlSurfaceTest, ExtendedStylesBecomeWindowManagerHints) {
    struct Case {
        const char* title;
        uint32_t exStyle;
        bool utility;
        bool skipTaskbar;
        bool above;
    };
    // Each case gives one extended style and which window manager hints it must and must not add.
    // The plain case checks that no hint appears without a style.
    const Case cases[] = {
        {"style-plain", 0, false, false, false},
        {"style-tool", WS_EX_TOOLWINDOW, true, true, false},
        {"style-topmost", WS_EX_TOPMOST, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SolidImage image(60, 40, kBlue);
        // n runs from 1 to 3, so each case gets its own handle. The 60 by 40 windows start at x =
        // 120, 220 and 320 and never overlap.
        const XDesktop::XWindow window =
            ShowSurface(Handle(++n), c.title, {20 + 100 * n, 20, 80 + 100 * n, 60}, image, c.exStyle);
        ASSERT_NE(window, 0u);
        const auto types = desktop->AtomProperty(window, "_NET_WM_WINDOW_TYPE");
        const auto states = desktop->AtomProperty(window, "_NET_WM_STATE");
        EXPECT_EQ(Contains(types, "_NET_WM_WINDOW_TYPE_UTILITY"), c.utility);
        EXPECT_EQ(Contains(states, "_NET_WM_STATE_SKIP_TASKBAR"), c.skipTaskbar);
        EXPECT_EQ(Contains(states, "_NET_WM_STATE_ABOVE"), c.above);
        // The user's compositor stays on for our windows.
        const auto bypass = desktop->CardinalProperty(window, "_NET_WM_BYPASS_COMPOSITOR");
        // Both an absent property and any value other than 1 leave compositing to the desktop.
        EXPECT_TRUE(bypass.empty() || bypass[0] != 1);
    }
}

TEST_F(SdlSurfaceTest, OwnedAndModalSurfacesStayWithTheirOwner) {
    SolidImage image(100, 80, kBlue);
    const XDesktop::XWindow owner = ShowSurface(Handle(1), "owner-main", {100, 100, 200, 180}, image);
    ASSERT_NE(owner, 0u);

    SurfaceParams owned;
    owned.title = L"owner-tooltip";
    owned.rect = {120, 120, 180, 150};
    owned.owner = Handle(1);
    owned.exStyle = WS_EX_TOOLWINDOW;
    // The tooltip is created with an owner but never shown. FindWindow below still finds it,
    // because it searches the root's children by title whether or not they are mapped.
    ASSERT_TRUE(backend->CreateSurface(Handle(2), owned));
    SolidImage prompt(80, 60, kGreen);
    const XDesktop::XWindow promptWindow = ShowSurface(Handle(3), "owner-prompt", {400, 100, 480, 160}, prompt);
    ASSERT_NE(promptWindow, 0u);
    // Before the modal call, the prompt has no owner link to the main window.
    EXPECT_NE(desktop->TransientFor(promptWindow), owner);

    // Making the prompt modal for the main window must set its WM_TRANSIENT_FOR to the owner's X
    // window. The short pump lets the change reach the server.
    backend->SetSurfaceModalFor(Handle(3), Handle(1));
    PumpFor(50);
    EXPECT_EQ(desktop->TransientFor(desktop->FindWindow("owner-tooltip")), owner);
    EXPECT_EQ(desktop->TransientFor(promptWindow), owner);
}

TEST_F(SdlSurfaceTest, IconReachesTheDesktopWithStraightAlpha) {
    const WindowHandle h = Handle(1);
    SolidImage image(80, 60, kBlue);
    const XDesktop::XWindow window = ShowSurface(h, "surface-icon", {50, 50, 130, 110}, image);
    ASSERT_NE(window, 0u);
    // Premultiplied: opaque red, half-transparent green (0x80 of 0x80), clear, opaque white.
    const uint32_t icon[4] = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFFFFFFFFu};
    // The property must carry straight alpha, so the backend has to divide each colour channel by
    // its pixel's alpha.
    backend->SetSurfaceIcon(h, {icon, 2, 2, 8});
    std::vector<long> property;
    ASSERT_TRUE(PumpUntil([&] {
        property = desktop->CardinalProperty(window, "_NET_WM_ICON");
        return !property.empty();
    }));
    // _NET_WM_ICON holds the width, the height, then one ARGB value per pixel: 2 + 2 * 2 = 6.
    ASSERT_EQ(property.size(), 6u);
    EXPECT_EQ(property[0], 2);
    EXPECT_EQ(property[1], 2);
    EXPECT_EQ(static_cast<uint32_t>(property[2]), 0xFFFF0000u);
    // Dividing green 0x80 by alpha 0x80 gives 0xFF, so 0x80008000 becomes 0x8000FF00.
    EXPECT_EQ(static_cast<uint32_t>(property[3]), 0x8000FF00u);
    // For the clear pixel only alpha is checked, because its colour cannot be recovered from zero
    // alpha.
    EXPECT_EQ(static_cast<uint32_t>(property[4]) >> 24, 0u);
    EXPECT_EQ(static_cast<uint32_t>(property[5]), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace sdltest
