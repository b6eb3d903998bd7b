#pragma once
// The installer's windows as the process entry sees them: opened and run
// modally (steps 7 and 8 of the entry), closed late in the tear-down (step
// 12), after the transfer library is released.
#include <memory>

namespace app {

class InstallerWindows {
public:
    InstallerWindows();
    ~InstallerWindows();
    InstallerWindows(const InstallerWindows&) = delete;
    InstallerWindows& operator=(const InstallerWindows&) = delete;

    // Runs the main window until it closes. 0 after a normal run, 1 when no
    // window could be shown (the reason is on standard error).
    int Run();
    // Destroys the windows and what they own, and releases the display.
    void Close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace app
