// Pointer and keyboard input from the X server to the sink, and the hit
// test that decides what the desktop moves or resizes.
#include "SdlDisplayFixture.h"

#include <stdexcept>

namespace sdltest {
namespace {

using Kind = SinkEvent::Kind;

// Opaque; ShowSurface waits for its rgb part to appear on screen.
constexpr uint32_t kGrey = 0xFF808080u;

// One shown surface at a known place: client (x, y) is screen (kLeft + x, kTop + y).
class SdlInputTest : public SdlDisplayFixture {
protected:
    // The surface covers screen (300, 200) to (540, 360).
    static constexpr int kLeft = 300;
    static constexpr int kTop = 200;
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 160;

    // The base SetUp's skip or fatal failure returns only from that call, so it is checked here
    // before showing the surface.
    void SetUp() override {
        SdlDisplayFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window = ShowSurface(surface, "input-surface", {kLeft, kTop, kLeft + kWidth, kTop + kHeight}, image, 0,
                             WS_POPUP | WS_THICKFRAME);
        // ShowSurface returns 0 on any failure, including the pixel never showing.
        ASSERT_NE(window, 0u);
    }

    // Gives the surface the keyboard focus, as the window manager would.
    void Focus() {
        desktop->Focus(window);
        // Events are not cleared first, so an earlier focus gain by this surface also satisfies
        // the wait.
        ASSERT_TRUE(PumpUntil([&] {
            for (const SinkEvent& e : sink.Of(Kind::FocusChanged)) {
                if (e.surface == surface && e.flag) return true;
            }
            return false;
        })) << sink.Describe();
    }

    // The first recorded event of `kind` matching `match`, or null.
    const SinkEvent* Find(Kind kind, const std::function<bool(const SinkEvent&)>& match) const {
        // The pointer refers into `sink.events` and lasts only until the next event is recorded or
        // Clear is called.
        for (const SinkEvent& e : sink.events) {
            if (e.kind == kind && match(e)) return &e;
        }
        return nullptr;
    }

    bool WaitFor(Kind kind, const std::function<bool(const SinkEvent&)>& match, int timeoutMs = 10000) {
        // Matches every event recorded since the last Clear, including those that arrived before
        // this call.
        return PumpUntil([&] { return Find(kind, match) != nullptr; }, timeoutMs);
    }

    const WindowHandle surface = Handle(1);
    // The image is the surface's size, so every client point shows grey.
    SolidImage image{kWidth, kHeight, kGrey};
    XDesktop::XWindow window = 0;
};

TEST_F(SdlInputTest, ButtonsArriveAtTheClientPointWithTheirSinkNumbers) {
    REQUIRE_XDOTOOL();
    struct Case {
        int xButton;
        int sinkButton;
        const char* name;
    };
    // In X numbering 3 is right and 2 is middle, while the sink numbers right 2 and middle 3; the
    // table pairs them.
    const Case cases[] = {{1, 1, "left"}, {3, 2, "right"}, {2, 3, "middle"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        // n = 0, 1, 2 gives client points (40,50), (70,70) and (100,90).
        const WinPoint client{40 + 30 * n, 50 + 20 * n};
        ++n;
        ASSERT_TRUE(ClickAt(kLeft + client.x, kTop + client.y, c.xButton));
        // Waits for the release; after it, exactly one press and one release must have been
        // recorded.
        ASSERT_TRUE(WaitFor(Kind::MouseButton, [&](const SinkEvent& e) { return !e.flag; })) << sink.Describe();
        const auto buttons = sink.Of(Kind::MouseButton);
        ASSERT_EQ(buttons.size(), 2u) << sink.Describe();
        EXPECT_TRUE(buttons[0].flag);
        EXPECT_FALSE(buttons[1].flag);
        for (const SinkEvent& e : buttons) {
            EXPECT_EQ(e.surface, surface);
            EXPECT_EQ(e.point, client);
            EXPECT_EQ(e.value, c.sinkButton);
            EXPECT_EQ(e.clicks, 1);
        }
        EXPECT_NE(Find(Kind::MouseMove, [&](const SinkEvent& e) { return e.point == client; }), nullptr)
            << sink.Describe();
    }
}

TEST_F(SdlInputTest, SecondQuickPressIsADoubleClick) {
    REQUIRE_XDOTOOL();
    // Two clicks 60 ms apart at client (60,60) give press, release, press, release. Index 2 is the
    // second press, which must carry clicks = 2.
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(kLeft + 60), std::to_string(kTop + 60), "click",
                         "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::MouseButton) >= 4; })) << sink.Describe();
    const auto buttons = sink.Of(Kind::MouseButton);
    EXPECT_TRUE(buttons[0].flag);
    EXPECT_EQ(buttons[0].clicks, 1);
    EXPECT_TRUE(buttons[2].flag);
    EXPECT_EQ(buttons[2].clicks, 2) << sink.Describe();
}

TEST_F(SdlInputTest, WheelNotchesAreOneHundredTwentyAwayFromTheUser) {
    REQUIRE_XDOTOOL();
    // X buttons 4 and 5 are the wheel. One notch of 4 and two of 5 must give +120, -120, -120,
    // reported at the client point.
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(kLeft + 70), std::to_string(kTop + 80), "click", "4",
                         "click", "5", "click", "5"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::MouseWheel) >= 3; })) << sink.Describe();
    const auto wheel = sink.Of(Kind::MouseWheel);
    EXPECT_EQ(wheel[0].value, 120);
    EXPECT_EQ(wheel[1].value, -120);
    EXPECT_EQ(wheel[2].value, -120);
    EXPECT_EQ(wheel[0].point, (WinPoint{70, 80}));
    EXPECT_EQ(sink.Count(Kind::MouseButton), 0u) << "wheel notches are not button presses";
}

TEST_F(SdlInputTest, HitTestAnswerDecidesWhatTheDesktopIsAskedToDo) {
    REQUIRE_XDOTOOL();
    // _NET_WM_MOVERESIZE directions: the edges clockwise from top-left, then move.
    struct Case {
        int hitCode;
        int direction;
        const char* name;
    };
    const Case cases[] = {
        {HTCAPTION, 8, "caption"}, {HTTOPLEFT, 0, "top-left"},
        {HTTOP, 1, "top"},         {HTTOPRIGHT, 2, "top-right"},
        {HTRIGHT, 3, "right"},     {HTBOTTOMRIGHT, 4, "bottom-right"},
        {HTBOTTOM, 5, "bottom"},   {HTBOTTOMLEFT, 6, "bottom-left"},
        {HTLEFT, 7, "left"},
    };
    // Only the minimum is set; a zero maximum means no upper limit. The resize cases check that it
    // reaches the window's size hints.
    sink.minimum = {120, 90};
    // Drains any earlier requests so only this test's are counted.
    desktop->TakeMoveResizeRequests();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        // Every hit test in this iteration answers the case's code. The lambda holds `c` by
        // reference, which stays valid for the iteration; it is replaced before the client-area
        // check.
        sink.hitTest = [&](WindowHandle, WinPoint) { return c.hitCode; };
        // n = 0 to 8 gives (20,30) up to (180,110), all inside the 240x160 surface.
        const WinPoint client{20 + 20 * n, 30 + 10 * n};
        ++n;
        ASSERT_TRUE(ClickAt(kLeft + client.x, kTop + client.y));
        std::vector<XDesktop::MoveResizeRequest> requests;
        // TakeMoveResizeRequests drains as it reads, so requests are gathered across polls.
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& r : desktop->TakeMoveResizeRequests()) requests.push_back(r);
            return !requests.empty() && sink.Count(Kind::MoveSizeLoop) > 0;
        })) << sink.Describe();
        // Exactly one request per click, at the click's screen point, in the direction from the
        // table.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].window, window);
        EXPECT_EQ(requests[0].direction, c.direction);
        EXPECT_EQ(requests[0].x, kLeft + client.x);
        EXPECT_EQ(requests[0].y, kTop + client.y);
        const auto asked = sink.Of(Kind::HitTest);
        ASSERT_EQ(asked.size(), 1u) << sink.Describe();
        EXPECT_EQ(asked[0].surface, surface);
        EXPECT_EQ(asked[0].point, client);
        const auto loop = sink.Of(Kind::MoveSizeLoop);
        EXPECT_TRUE(loop[0].flag);
        EXPECT_EQ(loop[0].surface, surface);
        // Gives any stray MouseButton time to arrive before the count is checked.
        PumpFor(200);
        EXPECT_EQ(sink.Count(Kind::MouseButton), 0u) << "the desktop took the press\n" << sink.Describe();

        // A caption only moves the window. The resize cases must have asked AdjustSizing and
        // published the 120x90 minimum.
        if (c.hitCode != HTCAPTION) {
            EXPECT_GT(sink.Count(Kind::AdjustSizing), 0u);
            const XDesktop::SizeLimits limits = desktop->SizeHints(window);
            EXPECT_EQ(limits.minWidth, 120);
            EXPECT_EQ(limits.minHeight, 90);
        }
        // The pointer coming back ends the desktop's move or resize.
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(kLeft + 150), std::to_string(kTop + 100)}));
        // The sink was cleared at the start of the iteration, so the second MoveSizeLoop, with
        // flag false, is the end of this drag.
        ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::MoveSizeLoop) == 2; })) << sink.Describe();
        EXPECT_FALSE(sink.Of(Kind::MoveSizeLoop)[1].flag);
    }

    // Client area: the click is the window's, and the desktop hears nothing.
    sink.Clear();
    // With HTCLIENT both the press and the release reach the sink, and no desktop request or loop
    // starts.
    sink.hitTest = [](WindowHandle, WinPoint) { return HTCLIENT; };
    ASSERT_TRUE(ClickAt(kLeft + 100, kTop + 90));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::MouseButton) == 2; })) << sink.Describe();
    EXPECT_EQ(sink.Of(Kind::MouseButton)[0].point, (WinPoint{100, 90}));
    EXPECT_TRUE(desktop->TakeMoveResizeRequests().empty());
    EXPECT_EQ(sink.Count(Kind::MoveSizeLoop), 0u);
}

TEST_F(SdlInputTest, FailingHitTestLeavesTheClickToTheWindow) {
    REQUIRE_XDOTOOL();
    // RecordingSink::HitTest calls this before recording, so the throw leaves no HitTest event.
    // The test expects the press and release to arrive as an ordinary click at client (50,10),
    // with no desktop request.
    sink.hitTest = [](WindowHandle, WinPoint) -> int { throw std::runtime_error("window procedure failed"); };
    ASSERT_TRUE(ClickAt(kLeft + 50, kTop + 10));
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::MouseButton) == 2; })) << sink.Describe();
    EXPECT_EQ(sink.Of(Kind::MouseButton)[0].point, (WinPoint{50, 10}));
    EXPECT_TRUE(desktop->TakeMoveResizeRequests().empty());
}

TEST_F(SdlInputTest, KeysArriveAsVirtualKeys) {
    REQUIRE_XDOTOOL();
    // The keyboard goes to the focused window, so the surface is focused before any key is sent.
    Focus();
    struct Case {
        const char* keysym;
        int virtualKey;
    };
    // Letters are expected as their uppercase character code, so "a" gives 'A', and digits as
    // their own character.
    const Case cases[] = {
        {"a", 'A'},
        {"m", 'M'},
        {"0", '0'},
        {"7", '7'},
        {"F1", 0x70},
        {"F5", 0x74},
        {"F12", 0x7B},
        {"Home", VK_HOME},
        {"End", VK_END},
        {"Left", VK_LEFT},
        {"Up", VK_UP},
        {"Right", VK_RIGHT},
        {"Down", VK_DOWN},
        {"Prior", 0x21},
        {"Next", 0x22},
        {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},
        {"BackSpace", VK_BACK},
        {"Tab", VK_TAB},
        {"Return", VK_RETURN},
        {"KP_Enter", VK_RETURN},
        {"Escape", VK_ESCAPE},
        {"space", VK_SPACE},
        {"Shift_L", VK_SHIFT},
        {"Shift_R", VK_SHIFT},
        {"Control_L", VK_CONTROL},
        {"Control_R", VK_CONTROL},
        {"Alt_L", VK_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        sink.Clear();
        ASSERT_TRUE(Xdotool({"key", c.keysym}));
        // `xdotool key` presses and releases; the release is what ends the wait.
        ASSERT_TRUE(WaitFor(Kind::Key, [](const SinkEvent& e) { return !e.flag; })) << sink.Describe();
        // xdotool may press a modifier key twice; every event still names the key.
        const auto keys = sink.Of(Kind::Key);
        // At least one press and one release, and the first event must be a press that is not a
        // repeat.
        ASSERT_GE(keys.size(), 2u) << sink.Describe();
        EXPECT_TRUE(keys.front().flag);
        EXPECT_FALSE(keys.front().repeat);
        for (const SinkEvent& e : keys) {
            EXPECT_EQ(e.value, c.virtualKey) << sink.Describe();
            EXPECT_EQ(e.surface, surface);
        }
    }
}

TEST_F(SdlInputTest, HeldKeyRepeats) {
    REQUIRE_XDOTOOL();
    Focus();
    // keydown holds the key until keyup. The release is sent before the repeat result is asserted,
    // so a failure does not leave "b" held down on the server.
    ASSERT_TRUE(Xdotool({"keydown", "b"}));
    const bool repeated = WaitFor(
        Kind::Key, [](const SinkEvent& e) { return e.value == 'B' && e.flag && e.repeat; }, 5000);
    ASSERT_TRUE(Xdotool({"keyup", "b"}));
    ASSERT_TRUE(repeated) << sink.Describe();
    ASSERT_TRUE(WaitFor(Kind::Key, [](const SinkEvent& e) { return e.value == 'B' && !e.flag; }));
    const auto keys = sink.Of(Kind::Key);
    EXPECT_FALSE(keys.front().repeat) << "the first press is not a repeat";
}

// Concatenates every Text event in order, since typed text may arrive split over several events.
std::wstring TextOf(const RecordingSink& sink) {
    std::wstring text;
    for (const SinkEvent& e : sink.Of(SinkEvent::Kind::Text)) text += e.text;
    return text;
}

TEST_F(SdlInputTest, TypedTextArrivesOnlyWhileTextInputIsOn) {
    REQUIRE_XDOTOOL();
    Focus();
    backend->StartTextInput(surface, {20, 30, 22, 50});
    // ASCII only: xdotool types other characters by remapping a spare key,
    // which SDL does not see.
    ASSERT_TRUE(Xdotool({"type", "--delay", "30", "Zx7 q,!"}));
    // "Zx7 q,!" is seven characters. The wait ends at seven or more, and then the whole text must
    // match exactly.
    ASSERT_TRUE(PumpUntil([&] { return TextOf(sink).size() >= 7; })) << sink.Describe();
    EXPECT_EQ(TextOf(sink), L"Zx7 q,!");
    for (const SinkEvent& e : sink.Of(Kind::Text)) EXPECT_EQ(e.surface, surface);

    // Keys that make control characters come as keys only.
    sink.Clear();
    ASSERT_TRUE(Xdotool({"key", "Return", "BackSpace", "Tab"}));
    // Three keys, each pressed and released, make six Key events. PumpFor then lets any late Text
    // arrive before the zero count is checked.
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Kind::Key) >= 6; })) << sink.Describe();
    PumpFor(200);
    EXPECT_EQ(sink.Count(Kind::Text), 0u) << sink.Describe();

    // After StopTextInput, typing "w" must still arrive as a 'W' key release, but with no Text
    // event.
    backend->StopTextInput(surface);
    sink.Clear();
    ASSERT_TRUE(Xdotool({"type", "--delay", "30", "w"}));
    ASSERT_TRUE(WaitFor(Kind::Key, [](const SinkEvent& e) { return e.value == 'W' && !e.flag; })) << sink.Describe();
    PumpFor(200);
    EXPECT_EQ(sink.Count(Kind::Text), 0u) << sink.Describe();
}

TEST_F(SdlInputTest, PointerLeavingTheSurfaceIsReported) {
    REQUIRE_XDOTOOL();
    // The pointer first enters the surface so that leaving it has something to report. Screen
    // (20,20) is outside the surface, which starts at (300,200).
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(kLeft + 10), std::to_string(kTop + 10)}));
    ASSERT_TRUE(WaitFor(Kind::MouseMove, [](const SinkEvent&) { return true; })) << sink.Describe();
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "20", "20"}));
    ASSERT_TRUE(WaitFor(Kind::MouseLeft, [&](const SinkEvent& e) { return e.surface == surface; })) << sink.Describe();
}

TEST_F(SdlInputTest, CursorPositionOverASurfaceIsThePointersScreenPoint) {
    REQUIRE_XDOTOOL();
    // Client points (5,6), (200,150) and (17,99), all inside the surface.
    const WinPoint points[] = {{kLeft + 5, kTop + 6}, {kLeft + 200, kTop + 150}, {kLeft + 17, kTop + 99}};
    for (const WinPoint& p : points) {
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}));
        // EXPECT rather than ASSERT, so all three points are checked even when one fails.
        EXPECT_TRUE(PumpUntil([&] { return backend->CursorPosition() == p; }))
            << "at " << p.x << "," << p.y << " the backend says " << backend->CursorPosition().x << ","
            << backend->CursorPosition().y;
    }
}

TEST_F(SdlInputTest, EachCursorShapeLooksDifferentOverTheSurface) {
    REQUIRE_XDOTOOL();
    using platform::CursorShape;
    // The pointer stays over the surface, so the cursor X shows there is the one SetCursor chose.
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(kLeft + 60), std::to_string(kTop + 60)}));
    ASSERT_TRUE(WaitFor(Kind::MouseMove, [](const SinkEvent&) { return true; }));
    const CursorShape shapes[] = {CursorShape::Arrow,    CursorShape::Hand,   CursorShape::IBeam,
                                  CursorShape::SizeWE,   CursorShape::SizeNS, CursorShape::SizeNWSE,
                                  CursorShape::SizeNESW, CursorShape::SizeAll};
    std::vector<uint64_t> looks;
    for (CursorShape shape : shapes) {
        const uint64_t before = desktop->CursorFingerprint();
        backend->SetCursor(shape);
        // The image changes, except when the shape is the one already shown.
        PumpUntil([&] { return desktop->CursorFingerprint() != before; }, looks.empty() ? 500 : 10000);
        looks.push_back(desktop->CursorFingerprint());
    }
    // Every fingerprint must be non-zero and each pair distinct: 28 pairs for the eight shapes.
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_NE(looks[i], 0u) << "shape " << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(looks[i], looks[j]) << "shapes " << j << " and " << i;
    }
    // Going back to Arrow must bring back its first fingerprint, so a shape gives the same image
    // each time it is set.
    backend->SetCursor(CursorShape::Arrow);
    EXPECT_TRUE(PumpUntil([&] { return desktop->CursorFingerprint() == looks[0]; }));
}

}  // namespace
}  // namespace sdltest
