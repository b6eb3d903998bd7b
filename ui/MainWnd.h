#pragma once
// The installer's main window: welcome, custom-install, progress and finish
// pages with their controls. The installation flow behind them is its
// InstallSession, which it owns and which drives it through InstallView.
//
// Lives on the UI thread; the session's workers reach it only by message
// 2024 (InstallSession::kEventMessage).
#include "skinui/window/SkinFrame.h"
#include "ui/InstallSession.h"
#include "ui/InstallView.h"
#include "ui/InstallerEvent.h"

#include <memory>
#include <string>

namespace SkinUI {
class CButtonUI;
class CContainerUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CProgressUI;
class CTabLayoutUI;
}  // namespace SkinUI

namespace ui {

class CMainWnd : public SkinUI::CSkinFrame, private InstallView {
public:
    static constexpr uint32_t kInstallerEventMessage = InstallSession::kEventMessage;
    static constexpr unsigned kForegroundTimer = 10;
    static constexpr unsigned kCloseTimer = 11;

    CMainWnd();
    ~CMainWnd() override;

    // The flow's steps under the window's names (see InstallSession).
    bool StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch);
    void OnInstallNotify(bool proceed);
    virtual void OnInstallerEvent(const InstallerEvent& event);
    void LaunchProduct();
    // The chain's callback: any thread; queues the event for the window.
    void PostInstallerEvent(int32_t code, double value, const std::wstring& text);

    void Notify(SkinUI::UINotification& msg) override;
    SkinUI::CControlUI* CreateCustomControl(std::wstring_view name) override;

    // What the tests and the progress page look at.
    int CurrentPage() const override;
    static int DownloadPercent(double value, double downloadScale)
    {
        return InstallSession::DownloadPercent(value, downloadScale);
    }
    static int InstallPercent(double value, double downloadScale, double& floor)
    {
        return InstallSession::InstallPercent(value, downloadScale, floor);
    }

protected:
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnWindowReady() override;
    void OnClick(SkinUI::UINotification& msg) override;
    intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    virtual void OnTimerHook(uint32_t, uintptr_t, intptr_t) {}

private:
    // InstallView
    void ShowPage(int page) override;
    int Prompt(std::wstring_view layout, const wchar_t* text, const wchar_t* caption) override;
    void ShowProgress(int percent, bool longWait) override;
    void ResetProgress() override;
    void ShowFinished() override;
    void SetDefaultFolder(const std::wstring& folder) override;
    CustomChoices CustomPageChoices() const override;
    void SetInstallButtonEnabled(bool enabled) override;
    void SendInstallNotification(bool proceed, bool later) override;
    void StartFinishTimers(uint32_t foregroundMs, uint32_t closeMs) override;
    void CloseWindow() override { Close(1); }

    void FindControls();
    void OnPageChanged();
    void OnTimerNotification(uintptr_t id);

    // Named controls; null when the layout lacks the name.
    SkinUI::CTabLayoutUI* m_mainTab = nullptr;
    SkinUI::CTabLayoutUI* m_titleTab = nullptr;
    SkinUI::CControlUI* m_winCtn = nullptr;
    SkinUI::CControlUI* m_titleGrp = nullptr;
    SkinUI::CControlUI* m_installLogo = nullptr;
    SkinUI::CButtonUI* m_backBtn = nullptr;
    SkinUI::CButtonUI* m_customInstallBtn = nullptr;
    SkinUI::CEditUI* m_installDirEdit = nullptr;
    SkinUI::COptionUI* m_desktopCb = nullptr;
    SkinUI::COptionUI* m_quickLaunchCb = nullptr;
    SkinUI::CLabelUI* m_progressLb = nullptr;
    SkinUI::CProgressUI* m_installPrg = nullptr;
    SkinUI::CControlUI* m_progressAnimation = nullptr;
    SkinUI::CControlUI* m_finishedAnimation = nullptr;
    SkinUI::CLabelUI* m_softNameLbl = nullptr;

    InstallSession m_session{*this};
};

}  // namespace ui
