/*
 * Implements the frame-test helpers. ScreenPoint and ControlCenter turn control rectangles into
 * screen points for injected clicks. TestFrame records each notification before any hook or the
 * base handling runs. FrameTest brackets every test by resetting SkinSource and, in TearDown,
 * destroying all windows first. Open is called after construction; it returns true only once the
 * frame has sent windowinit and has no region left to paint, and false if creation fails or that
 * wait does not succeed.
 */
#include "FrameTestSupport.h"

#include "platform/Text.h"
#include "skinui/manager/UIManager.h"
#include "skinui/markup/SkinSource.h"

#include <chrono>
#include <thread>

namespace SkinWindowTest {

using namespace SkinUI;

platform::WinPoint ScreenPoint(platform::WindowHandle window, int x, int y)
{
    return platform::ClientToScreenPoint(window, {x, y});
}

platform::WinPoint ControlCenter(CSkinFrame& frame, std::wstring_view name)
{
    CControlUI* control = frame.GetManager().FindControlByName(name);
    EXPECT_NE(control, nullptr) << "no control named " << platform::WideToUtf8(name);
    // A missing control has already failed the test through EXPECT_NE; a default point is returned
    // so the caller can carry on.
    if (!control) return {};
    const UIRect& rc = control->GetPos();
    // The centre uses integer halves, so a control from left 10 to right 210 gives x = 110 before
    // conversion to screen coordinates.
    return ScreenPoint(frame.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// ---- TestFrame ----------------------------------------------------------------

TestFrame::TestFrame(std::wstring layout, std::wstring className)
    : CSkinFrame(SkinFrameSettings{SkinSourceType::File, 0, L"", std::move(layout), std::move(className)})
{
}

TestFrame::TestFrame(SkinFrameSettings settings, std::wstring archiveName)
    : CSkinFrame(std::move(settings)), m_archiveName(std::move(archiveName))
{
}

bool TestFrame::Open(platform::WindowHandle owner, int x, int y)
{
    // A size of its own: the layout's "size" must win.
    if (!Create(owner, L"test frame", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, x, y, 123, 45)) return false;
    // Laid out and painted once: controls have their places.
    return PumpUntil([this] {
        platform::WinRect pending;
        // No pending update region after windowinit means the first paint has run and the controls
        // have their positions.
        return CountOf(L"windowinit") > 0 && !platform::GetWindowUpdateRect(m_hWnd, pending);
    });
}

int TestFrame::CountOf(std::wstring_view type) const
{
    int count = 0;
    // Each comparison adds 1 for a match and 0 otherwise.
    for (const Received& r : received) count += r.type == type;
    return count;
}

void TestFrame::Notify(UINotification& msg)
{
    // A notification with no sender is stored with an empty name; it is recorded before onNotify
    // runs, so the hook already finds it in received.
    received.push_back({msg.type, msg.sender ? msg.sender->GetName() : L"", msg.wParam, msg.lParam});
    if (onNotify) onNotify(*this, msg);
    CSkinFrame::Notify(msg);
}

void TestFrame::OnClick(UINotification& msg)
{
    if (onClick) onClick(*this, msg);
    else CSkinFrame::OnClick(msg);
}

intptr_t TestFrame::OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    // A true result from the hook marks the message handled; the return value is always 0.
    if (onMessage && onMessage(*this, message, wParam, lParam)) handled = true;
    return 0;
}

void TestFrame::OnWindowGone()
{
    // The count is raised before the base handling and the hook run, so onGone already sees this
    // call counted.
    ++windowGoneCount;
    CSkinFrame::OnWindowGone();
    if (onGone) onGone(*this);
}

// ---- fixture ------------------------------------------------------------------

void FrameTest::SetUp()
{
    EnsureDisplay();
    SkinSource::Reset();
    CUIManager::SetResourcePath(platform::Utf8ToWide(ZX_DEMO_SKIN_DIR));
}

void FrameTest::TearDown()
{
    DestroyAllWindows();
    SkinSource::Reset();
}

}  // namespace SkinWindowTest
