#pragma once
// What the installation flow asks of the window that shows it: pages,
// progress, prompts, the finish page, timers and closing. The main window
// implements it; the flow never reaches a control itself, so it can be
// driven by another view.
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// What the custom-install page holds when its install button is clicked.
struct CustomChoices {
    std::wstring folderText;
    bool desktopShortcut = true;
    bool quickLaunch = true;
};

class InstallView {
public:
    virtual ~InstallView() = default;

    virtual int CurrentPage() const = 0;
    virtual void ShowPage(int page) = 0;
    // A modal prompt from `layout` (message and caption replaced where given);
    // returns how it was left (PromptResult).
    virtual int Prompt(std::wstring_view layout, const wchar_t* text = nullptr, const wchar_t* caption = nullptr) = 0;
    // Progress text and bar; `longWait` asks for the patient wording.
    virtual void ShowProgress(int percent, bool longWait) = 0;
    // After a failed installation: a bar that had reached the installation's
    // share starts again from 0.
    virtual void ResetProgress() = 0;
    // The full bar, the product's name and the finish page.
    virtual void ShowFinished() = 0;
    virtual void SetDefaultFolder(const std::wstring& folder) = 0;
    virtual CustomChoices CustomPageChoices() const = 0;
    virtual void SetInstallButtonEnabled(bool enabled) = 0;
    // The window's "install" notification to itself: handled before the
    // call returns, or queued for the window thread when `later`.
    virtual void SendInstallNotification(bool proceed, bool later) = 0;
    // Brings the window to the front and closes it after these delays
    // (0 = never).
    virtual void StartFinishTimers(uint32_t foregroundMs, uint32_t closeMs) = 0;
    virtual void CloseWindow() = 0;
};

}  // namespace ui
