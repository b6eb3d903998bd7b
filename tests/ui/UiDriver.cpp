/*
 * Provides the window-finding, clicking and key helpers used by the UI tests, and UiDriver, which
 * replays queued steps from a timer. UiDriver owns a hidden 1x1 popup window with a 20 ms timer,
 * and every tick of that timer calls Tick. Tick runs the next step once its ready check holds.
 * Timer messages are dispatched by whichever message loop is running, so steps advance inside
 * modal prompts too. Steps run strictly in the order they were added, at most one per tick.
 */
#include "UiDriver.h"

#include "TestEnvironment.h"

#include "platform/HeadlessScreen.h"
#include "skinui/controls/LabelUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace UiTest {
namespace {
// Proc handles only this timer id; any other message goes to the default window procedure.
constexpr uintptr_t kTimerId = 77;
}

// The static initializer runs once per process, pointing HOME and the XDG folders at a new,
// randomly named folder under the temp directory. The runtime folder gets owner-only permissions.
// EnsureDisplay is still called on every use.
void EnsureEnvironment()
{
    static const bool ready = [] {
        std::random_device random;
        const auto home = std::filesystem::temp_directory_path() / ("zx-ui-home-" + std::to_string(random()));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        testenv::SetEnv("HOME", home.string());
        testenv::SetEnv("XDG_CONFIG_HOME", (home / ".config").string());
        testenv::SetEnv("XDG_DATA_HOME", (home / ".local/share").string());
        testenv::SetEnv("XDG_RUNTIME_DIR", (home / "runtime").string());
        SkinUI::CUIManager::SetUse7zArchive(true);
        return true;
    }();
    // On failure, ASSERT returns only from this function, and the calling fixture goes on.
    ASSERT_TRUE(ready);
    WindowTest::EnsureDisplay();
}

// Windows are checked in the order GetTopLevelWindows returns them, and a matching title with no
// manager is skipped in favour of the next window.
SkinUI::CUIManager* FindWindow(std::wstring_view title)
{
    for (platform::WindowHandle window : platform::GetTopLevelWindows()) {
        if (!platform::IsWindowVisible(window) || platform::GetWindowTitle(window) != title) continue;
        for (SkinUI::CUIManager* manager : SkinUI::CUIManager::GetManagers())
            if (manager->GetWindow() == window) return manager;
    }
    return nullptr;
}

// The centre is taken from the control's client-area rectangle; for example, (10,20)-(110,60)
// gives (60,40) before conversion to screen coordinates. Hidden controls count as missing.
bool ControlCenter(SkinUI::CUIManager& manager, std::wstring_view name, platform::WinPoint& out)
{
    SkinUI::CControlUI* control = manager.FindControlByName(name);
    if (!control || !control->IsVisible()) return false;
    const SkinUI::UIRect& rc = control->GetPos();
    out = platform::ClientToScreenPoint(manager.GetWindow(), {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    return true;
}

// Returns false when the control is missing or hidden, or when the injected click fails.
bool ClickControl(SkinUI::CUIManager& manager, std::wstring_view name)
{
    platform::WinPoint p;
    if (!ControlCenter(manager, name, p)) return false;
    return platform::headless::Click(p.x, p.y);
}

std::wstring ControlText(SkinUI::CUIManager& manager, std::wstring_view name)
{
    SkinUI::CControlUI* control = manager.FindControlByName(name);
    return control ? control->GetText() : std::wstring();
}

// F4 goes down and up while Alt is held, and Alt is released last, so the window sees the key
// combination.
void PressAltF4()
{
    platform::headless::InjectKey(VK_MENU, true);
    platform::headless::InjectKey(VK_F4, true);
    platform::headless::InjectKey(VK_F4, false);
    platform::headless::InjectKey(VK_MENU, false);
}

// The driver pointer is stored before the timer starts, so the very first tick can find it.
UiDriver::UiDriver()
{
    platform::RegisterWindowClass({L"UiTestDriver", &UiDriver::Proc});
    m_window = platform::CreateNativeWindow(0, L"UiTestDriver", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    platform::SetWindowUserData(m_window, this);
    platform::SetWindowTimer(m_window, kTimerId, 20);
}

// The user data is cleared before destruction, so a late timer message finds no driver and does
// nothing.
UiDriver::~UiDriver()
{
    if (platform::IsWindowAlive(m_window)) {
        platform::SetWindowUserData(m_window, nullptr);
        platform::DestroyNativeWindow(m_window);
    }
}

void UiDriver::Add(std::string what, std::function<bool()> ready, std::function<void()> action)
{
    m_steps.push_back({std::move(what), std::move(ready), std::move(action)});
}

// Title and control are captured by value because the lambdas run long after this call returns.
// The action can dereference FindWindow directly because the ready check, run on the same tick,
// has already seen the prompt and a visible control.
void UiDriver::ClickInPrompt(std::wstring title, std::wstring control)
{
    Add(
        "click " + std::string(control.begin(), control.end()),
        [title, control] {
            SkinUI::CUIManager* prompt = FindWindow(title);
            platform::WinPoint p;
            return prompt && ControlCenter(*prompt, control, p);
        },
        [title, control] { ClickControl(*FindWindow(title), control); });
}

// m_next indexes the first step that has not run.
std::string UiDriver::Pending() const { return Done() ? std::string("none") : m_steps[m_next].what; }

intptr_t UiDriver::Proc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        if (auto* driver = static_cast<UiDriver*>(platform::GetWindowUserData(window))) driver->Tick();
        return 0;
    }
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

void UiDriver::Tick()
{
    // One step per tick: the windows get to react to it before the next.
    if (Done() || !m_steps[m_next].ready()) return;
    // The index advances before the action runs. If the action starts a nested loop that ticks
    // again, the next step runs and this one is not repeated.
    Step& step = m_steps[m_next++];
    step.action();
}

}  // namespace UiTest
