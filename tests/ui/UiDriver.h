#pragma once
// Drives the installer's windows on the headless display the way a user
// would, including inside the nested message loops of modal prompts: steps
// run from a timer of a hidden window, so they advance whichever loop is
// dispatching the thread's messages.
#include "HeadlessWindows.h"
#include "platform/Window.h"
#include "skinui/manager/UIManager.h"

#include <functional>
#include <string>
#include <vector>

namespace UiTest {

using WindowTest::DestroyAllWindows;

// Opens the headless display once and points HOME and the XDG folders at a
// private folder, so no installation on this machine is seen or touched.
void EnsureEnvironment();

// The manager of the topmost visible framework window with this title.
SkinUI::CUIManager* FindWindow(std::wstring_view title);
// The screen centre of a named control of that manager's window; false when missing.
bool ControlCenter(SkinUI::CUIManager& manager, std::wstring_view name, platform::WinPoint& out);
// Clicks a named control with the injected mouse; false when it is missing.
bool ClickControl(SkinUI::CUIManager& manager, std::wstring_view name);
// Text of a named label, button or edit; empty when missing.
std::wstring ControlText(SkinUI::CUIManager& manager, std::wstring_view name);
void PressAltF4();

class UiDriver {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;  // the step runs once this holds
        std::function<void()> action;
    };
    UiDriver();
    ~UiDriver();
    void Add(std::string what, std::function<bool()> ready, std::function<void()> action);
    // Step to wait for a prompt of `title` and click one of its controls.
    void ClickInPrompt(std::wstring title, std::wstring control);
    bool Done() const { return m_next == m_steps.size(); }
    // The first step that has not run (for failure messages).
    std::string Pending() const;

    // Runs the thread's messages (managers first, as a modal loop does)
    // until `done` holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        return WindowTest::PumpUntil(done, timeoutMs);
    }

private:
    static intptr_t Proc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void Tick();

    platform::WindowHandle m_window = nullptr;
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

}  // namespace UiTest
