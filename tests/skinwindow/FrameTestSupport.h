#pragma once
// Helpers for tests of framework windows on the headless display: opening
// the display once per process, a skin frame built from inline layout text
// that records its notifications, message pumping with a deadline, and
// screen positions of controls for injected clicks.
#include "HeadlessWindows.h"
#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "skinui/window/SkinFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace SkinWindowTest {

using WindowTest::DestroyAllWindows;
using WindowTest::EnsureDisplay;
using WindowTest::PumpFor;
using WindowTest::PumpUntil;

// Screen position of a point inside a window's client area.
platform::WinPoint ScreenPoint(platform::WindowHandle window, int x, int y);
// Centre of a named control on the screen; asserts that it exists.
platform::WinPoint ControlCenter(SkinUI::CSkinFrame& frame, std::wstring_view name);

struct Received {
    std::wstring type;
    std::wstring sender;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A skin frame whose layout is given as XML text (loose-file source), which
// records every notification and lets a test react to notifications,
// clicks and posted messages.
class TestFrame : public SkinUI::CSkinFrame {
public:
    explicit TestFrame(std::wstring layout, std::wstring className = L"TestFrame");
    // Any skin source; `archiveName` for SkinSourceType::ArchiveFile.
    TestFrame(SkinUI::SkinFrameSettings settings, std::wstring archiveName);

    // Creates the window (visible, at x, y) and runs messages until its first paint.
    bool Open(platform::WindowHandle owner = nullptr, int x = 100, int y = 100);

    std::vector<Received> received;
    std::function<void(TestFrame&, SkinUI::UINotification&)> onNotify;
    // Replaces the base class's click handling when set.
    std::function<void(TestFrame&, SkinUI::UINotification&)> onClick;
    // Messages nobody else answered (posted test messages).
    std::function<bool(TestFrame&, uint32_t, uintptr_t, intptr_t)> onMessage;
    std::function<void(TestFrame&)> onGone;
    int windowGoneCount = 0;

    int CountOf(std::wstring_view type) const;
    using CWindowWnd::m_hWnd;
    using WindowImplBase::m_manager;

    void Notify(SkinUI::UINotification& msg) override;
    void OnClick(SkinUI::UINotification& msg) override;

protected:
    std::wstring GetSkinArchiveName() const override { return m_archiveName; }
    intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    void OnWindowGone() override;

private:
    std::wstring m_archiveName;
};

// Fixture: display open, resource path at the test skins, nothing left over.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace SkinWindowTest
