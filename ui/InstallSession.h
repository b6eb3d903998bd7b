#pragma once
// The installation flow behind the main window: the checks before an
// attempt (running copies, folder, free space, the optional network check),
// the download-install chain, its events turned into progress, prompts,
// analytics and installation records, and the product's start at the end.
// It drives its window only through InstallView.
//
// Threads: everything runs on the window thread except PostEngineEvent and
// the network check, the only two ways in from workers. Both put one item
// on this session's queue and post message 2024 (kEventMessage) to the
// window, which calls OnEventMessage to handle the oldest item; so engine
// events and the network check's answer arrive in one order, on one path.
// A prompt opened while an item is handled runs a nested loop, in which
// later items are handled as they come.
//
// Owns the chain and the network-check thread; destruction joins both
// before the queue goes, so no worker posts into a dead session.
#include "app/InstallationRecords.h"
#include "app/InstallerTracking.h"
#include "ui/InstallView.h"
#include "ui/InstallerEvent.h"
#include "platform/Window.h"
#include "utils/ElapsedTimer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

class CDownloadInstaller;
namespace Utils {
class Thread;
}

namespace ui {

class InstallSession {
public:
    static constexpr uint32_t kEventMessage = 2024;

    explicit InstallSession(InstallView& view);
    ~InstallSession();
    InstallSession(const InstallSession&) = delete;
    InstallSession& operator=(const InstallSession&) = delete;

    // The window exists: workers may post to it from now on. Makes the
    // chain, reads the installation record and shows the default folder.
    void Attach(platform::WindowHandle window);
    // With the product installed: the running-product prompt, or the choice
    // between opening it and installing the latest version.
    void OfferInstalledProduct();

    // The user's buttons.
    void InstallToDefaultFolder();
    void InstallWithCustomChoices();
    void OpenProductAfterFinish();
    void TrackClick(const wchar_t* what);

    // Checks and prepares one attempt; true when it was handed on.
    bool StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch);
    // The window's "install" notification: go on (page 2, chain started) or not.
    void OnInstallNotify(bool proceed);
    // One engine event, on the window thread.
    void OnEngineEvent(const InstallerEvent& event);
    // Opens the start address and the product.
    void LaunchProduct();

    // Any thread: queues an engine event for the window.
    void PostEngineEvent(int32_t code, double value, const std::wstring& text);
    // Window thread, on message 2024: handles the oldest queued item.
    void OnEventMessage();

    static int DownloadPercent(double value, double downloadScale);
    // Advances `floor` as the installation's progress does.
    static int InstallPercent(double value, double downloadScale, double& floor);

private:
    struct NetworkChecked {
        uint32_t code = 0;
    };
    using QueuedItem = std::variant<InstallerEvent, NetworkChecked>;

    void Post(QueuedItem item);
    void StartNetworkCheck();
    void OnNetworkChecked(uint32_t code);
    void OnDownloadFailed();
    void OnInstallSucceeded();
    void OnInstallFailed(const InstallerEvent& event);
    void OnUninstallFailed();
    // An attempt with the choices of the welcome (0) or custom-install (1) page.
    bool StartInstallFromPage(int page);
    app::InstallerPropertyMap AbProperties() const { return {{L"AB", m_abGroup}}; }

    InstallView& m_view;
    app::InstallationState m_state;
    std::wstring m_productExe;
    std::wstring m_reportedUninstaller;
    std::wstring m_chosenDir;
    std::wstring m_startUrl;
    int m_startupStyle = 0;
    uint32_t m_foregroundDelay = 3000;
    uint32_t m_closeDelay = 4294967295u;
    Utils::ElapsedTimer m_downloadTimer;
    int m_previousPage = 0;
    double m_installFloor = 0.0;
    std::wstring m_abGroup = L"IN";
    bool m_firstDownloadSeen = false;

    // Items from the workers, oldest first; one message 2024 each.
    std::mutex m_queueLock;
    std::deque<QueuedItem> m_queue;
    // Handles are never reused, so a post after the window is gone fails.
    std::atomic<platform::WindowHandle> m_window{nullptr};

    std::unique_ptr<Utils::Thread> m_netThread;
    std::unique_ptr<CDownloadInstaller> m_installer;
};

}  // namespace ui
