#pragma once
// The installer's main window: welcome, custom-install, progress and finish
// pages, and the whole installation flow behind them. It checks the folder,
// the free space, running copies of the product and (optionally) the
// network, hands the attempt to the download-install chain, turns the
// chain's events into progress, prompts, analytics and installation
// records, and finally offers to start the product.
//
// Owns the chain and the network-check thread. Lives on the UI thread; the
// chain's workers reach it only through PostInstallerEvent (a queued event
// plus window message 2024) and the network check through one asynchronous
// "checknet" notification.
#include "app/InstallationRecords.h"
#include "ui/InstallerEvent.h"
#include "skinui/window/SkinFrame.h"
#include "utils/ElapsedTimer.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class CDownloadInstaller;
namespace Utils {
class Thread;
}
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

class CMainWnd : public SkinUI::CSkinFrame {
public:
    static constexpr uint32_t kInstallerEventMessage = 2024;
    static constexpr unsigned kForegroundTimer = 10;
    static constexpr unsigned kCloseTimer = 11;

    CMainWnd();
    ~CMainWnd() override;

    // Checks and prepares one attempt; true when it was handed on.
    bool StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch);
    // The window's own "install" notification: go on (page 2, chain started) or not.
    void OnInstallNotify(bool proceed);
    // One event of the chain, on the window thread.
    virtual void OnInstallerEvent(const InstallerEvent& event);
    // Opens the start address and the product.
    void LaunchProduct();

    // The chain's callback: any thread; queues the event for the window.
    void PostInstallerEvent(int32_t code, double value, const std::wstring& text);

    void Notify(SkinUI::UINotification& msg) override;
    SkinUI::CControlUI* CreateCustomControl(std::wstring_view name) override;

    // What the tests and the progress page look at.
    int CurrentPage() const;
    static int DownloadPercent(double value, double downloadScale);
    // Advances `floor` as the installation's progress does.
    static int InstallPercent(double value, double downloadScale, double& floor);

protected:
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnWindowReady() override;
    void OnClick(SkinUI::UINotification& msg) override;
    intptr_t OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    virtual void OnTimerHook(uint32_t, uintptr_t, intptr_t) {}

private:
    void FindControls();
    void OnPageChanged();
    void OnCheckNet(uint32_t code);
    void OnTimerNotification(uintptr_t id);
    void ShowProgress(int percent);
    void OnDownloadFailed();
    void OnInstallSucceeded();
    void OnInstallFailed(const InstallerEvent& event);
    void OnUninstallFailed();
    void ShowPage(int page);
    bool StartInstallFromPage(int page);
    void CloseWindow() { Close(1); }
    void StartNetworkCheck();
    void DrainInstallerEvents();
    std::wstring ChosenCustomFolder();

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

    std::wstring m_productExe;
    std::wstring m_reportedUninstaller;
    std::wstring m_chosenDir;
    std::wstring m_startUrl;
    int m_startupStyle = 0;
    uint32_t m_foregroundDelay = 3000;
    uint32_t m_closeDelay = 4294967295u;
    app::InstallationState m_state;
    Utils::ElapsedTimer m_downloadTimer;
    int m_previousPage = 0;
    double m_installFloor = 0.0;
    std::wstring m_abGroup = L"IN";
    bool m_firstDownloadSeen = false;

    // Events of the chain waiting for the window; one message 2024 each.
    std::mutex m_eventsLock;
    std::deque<InstallerEvent> m_events;
    // The window handle for the chain's workers (handles are never reused,
    // so a post after the window is gone simply fails).
    std::atomic<SkinUI::HWND> m_postTarget{nullptr};

    std::unique_ptr<Utils::Thread> m_netThread;
    std::unique_ptr<CDownloadInstaller> m_installer;
};

}  // namespace ui
