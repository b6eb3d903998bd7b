/*
 * Drives one installer attempt from the window thread, with the page view supplied by the caller.
 * Attach must run first: it stores the window and creates the engine, which the other methods use.
 * StartInstall checks for running processes, the folder and its free space, then hands the request
 * to the engine and either starts a network check or sends the install notification.
 * OnInstallNotify starts the engine. The engine's callback and the network worker only push items
 * onto a locked queue and post kEventMessage. OnEventMessage then takes one item per message and
 * dispatches it to OnEngineEvent or OnNetworkChecked.
 */
#include "ui/InstallSession.h"

#include "app/InstallerConfig.h"
#include "app/ProductConstants.h"
#include "download/CDownloadInstaller.h"
#include "download/StageCallback.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "skinui/window/PumpMessages.h"
#include "ui/FailureReports.h"
#include "ui/MessageBoxWnd.h"
#include "utils/Folders.h"
#include "utils/HardDiskManager.h"
#include "utils/Log.h"
#include "utils/SystemChecks.h"
#include "utils/Thread.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr wchar_t kTipCaption[] = L"温馨提示";
constexpr wchar_t kRunningText[] = L"安装程序检测到Zorvix视频转换器\r\n正在运行，请退出程序后再安装";
constexpr wchar_t kPromptRunning[] = L"MessageBox1Wnd.xml";
constexpr wchar_t kPromptMessage[] = L"MessageBox2Wnd.xml";

// Converts a value the package reported into an unsigned count of
// milliseconds; values outside the range end at its limits.
uint32_t ToUnsigned(double value)
{
    // The negated test also catches NaN, so NaN, zero and negatives give 0. Values of 4294967295
    // and above, infinity included, give UINT32_MAX; 1500.9 gives 1500.
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(value);
}

int ToInt(double value)
{
    // Finite values are clamped to the int range before the cast, so 3.0e10 gives 2147483647 and
    // 2.7 gives 2.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

InstallSession::InstallSession(InstallView& view) : m_view(view) {}

InstallSession::~InstallSession()
{
    // The workers post until they are joined; the queue outlives them.
    m_installer.reset();
    m_netThread.reset();
}

// ---- start-up -------------------------------------------------------------------

void InstallSession::Attach(platform::WindowHandle window)
{
    // Worker threads read the handle through load() in Post, so it is stored before the engine
    // that posts to it exists.
    m_window = window;
    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    EngineSettings settings;
    settings.curlReady = config.CurlReady;
    settings.downloadType = config.DownloadType;
    settings.installCommand = config.InstCmd;
    // Tasks reported by the engine go straight to analytics, with the elapsed time narrowed to
    // float.
    settings.reportTask = [](const std::wstring& task, double elapsed, const std::wstring& reason,
                             const InstallerProperties& properties) {
        app::TrackInstallerTask(task, static_cast<float>(elapsed), reason, properties);
    };
    // The callback runs on the engine's side and only queues the event, so all handling happens
    // later on the window thread. The empty request is replaced by SetParams in StartInstall.
    m_installer = std::make_unique<CDownloadInstaller>(
        [this](int32_t code, double value, const std::wstring& text) { PostEngineEvent(code, value, text); },
        InstallRequest{}, settings);
    // m_state decides the default folder, whether a product counts as installed, and which
    // uninstaller a new attempt passes on.
    app::ReadInstallationRecord(m_state);
    m_view.SetDefaultFolder(app::GetDefaultInstallDir(m_state));
}

void InstallSession::OfferInstalledProduct()
{
    if (!m_state.installed()) return;
    // A running product ends the session: the prompt's answer is ignored and the window closes.
    if (app::FindRunningProcess(app::kProductExe)) {
        m_view.Prompt(kPromptRunning, kRunningText, kTipCaption);
        m_view.CloseWindow();
        return;
    }
    // Cancel opens the existing product and closes the window. OK reinstalls into the existing
    // folder with both shortcuts. Any other answer just closes the window.
    switch (m_view.Prompt(L"InstalledPathTipWnd.xml")) {
    case kPromptCancel:  // "打开软件", or no button
        m_productExe = platform::PathCombine(m_state.existingDir, app::kProductExe);
        platform::ShellOpen(m_productExe, m_state.existingDir);
        m_view.CloseWindow();
        break;
    case kPromptOk:  // "安装最新版本"
        StartInstall(m_state.existingDir, true, true);
        break;
    default: m_view.CloseWindow(); break;
    }
}

// ---- the user's buttons -----------------------------------------------------------

void InstallSession::TrackClick(const wchar_t* what) { app::TrackInstallerClick(AbProperties(), what); }

void InstallSession::InstallToDefaultFolder()
{
    TrackClick(L"立即安装");
    StartInstallFromPage(0);
}

void InstallSession::InstallWithCustomChoices()
{
    TrackClick(L"自定义安装_立即安装");
    StartInstallFromPage(1);
}

void InstallSession::OpenProductAfterFinish()
{
    TrackClick(L"立即体验");
    // Only startup style 2 launches here; style 1 launches on its own in OnInstallSucceeded.
    if (m_startupStyle == 2) LaunchProduct();
}

// ---- an attempt -------------------------------------------------------------------

bool InstallSession::StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch)
{
    // A running uninstaller copy also stops the attempt, but it closes the window only when a
    // product is installed; otherwise the window stays open.
    if (app::FindRunningProcess(app::kUninstallerCopy)) {
        m_view.Prompt(kPromptRunning, kRunningText, kTipCaption);
        if (m_state.installed()) m_view.CloseWindow();
        return false;
    }
    if (app::FindRunningProcess(app::kProductExe)) {
        m_view.Prompt(kPromptRunning, kRunningText, kTipCaption);
        m_view.CloseWindow();
        return false;
    }
    // The button is disabled only after the two running-process checks, so those early returns
    // leave it as it was. The later failures send a negative install notification instead.
    m_view.SetInstallButtonEnabled(false);
    if (!Utils::CreateDirectories(folder)) {
        m_view.Prompt(kPromptMessage, L"无效路径", kTipCaption);
        m_view.SendInstallNotification(false, false);
        return false;
    }
    Utils::HardDiskManager disk;  // a failed check leaves 0 free
    disk.CheckFreeSpace(folder);
    // Less than 1 GiB free refuses the folder; for example, 800 MiB free gives about 0.78 and the
    // prompt.
    if (static_cast<double>(disk.m_freeBytesAvailable) / 1073741824.0 < 1.0) {
        m_view.Prompt(kPromptMessage, L"当前磁盘剩余空间低于1GB，请修改安装路径", kTipCaption);
        m_view.SendInstallNotification(false, false);
        return false;
    }
    // The engine may later replace this folder through IST_INFO_INST_PATH. The last value is used
    // for the settings and the installation record.
    m_chosenDir = folder;
    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    InstallRequest request;
    request.url = config.DownloadUrl;
    request.existingInstallDir = m_state.existingDir;
    // An empty uninstaller path is passed when ShouldSkipUninstall holds for this folder;
    // otherwise the previous uninstaller from the record is passed.
    request.uninstallerPath = app::ShouldSkipUninstall(m_state, folder) ? std::wstring() : m_state.previousUninstaller;
    request.installDir = folder;
    request.desktopShortcut = desktopShortcut;
    request.quickLaunch = quickLaunch;
    request.adminAct = m_state.consoleUserIsAdmin;
    request.authorizationAct = m_state.tokenIsAdmin;
    m_installer->SetParams(std::move(request));
    // With the check configured, the notification waits for the answer in OnNetworkChecked;
    // otherwise it is sent at once.
    if (config.IsCheckNet) StartNetworkCheck();
    else m_view.SendInstallNotification(true, true);
    return true;
}

void InstallSession::StartNetworkCheck()
{
    // The previous check has long ended (its answer came back), so this
    // join does not wait in practice.
    m_netThread.reset();
    // The check initialises what it needs of the system on this thread.
    m_netThread = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [this](void*) -> uint32_t {
        // The worker only queues the result; OnNetworkChecked runs later on the window thread.
        Post(NetworkChecked{Utils::CheckNetwork()});
        return 0;
    });
    // If the thread cannot start, the attempt ends with a negative notification, because no answer
    // would ever arrive.
    if (!m_netThread->Start()) m_view.SendInstallNotification(false, false);
}

void InstallSession::OnNetworkChecked(uint32_t code)
{
    // Any bit in the upper 16 bits counts as a poor network: 0x00010000 fails and 0x0000FFFF
    // passes.
    if ((code >> 16) != 0) {
        m_view.Prompt(kPromptMessage, L"当前网络环境较差，请在网络通畅时进行安装", kTipCaption);
        m_view.SendInstallNotification(false, false);
    } else {
        m_view.SendInstallNotification(true, false);
    }
}

void InstallSession::OnInstallNotify(bool proceed)
{
    if (proceed) {
        // The page is remembered before switching to the progress page, so that a failed download
        // or uninstall can return to it.
        m_previousPage = m_view.CurrentPage();
        m_view.ShowPage(2);
        app::TrackInstallerView(AbProperties());
        m_installer->Start();
    }
    // The button is re-enabled whether or not the attempt proceeded.
    m_view.SetInstallButtonEnabled(true);
}

bool InstallSession::StartInstallFromPage(int page)
{
    if (page == 0) return StartInstall(app::GetDefaultInstallDir(m_state), true, true);
    if (page == 1) {
        const CustomChoices choices = m_view.CustomPageChoices();
        return StartInstall(app::GetCustomInstallDir(m_state, choices.folderText), choices.desktopShortcut,
                            choices.quickLaunch);
    }
    // Pages other than 0 and 1 start nothing and show no prompt.
    return false;
}

// ---- from the workers ---------------------------------------------------------------

void InstallSession::PostEngineEvent(int32_t code, double value, const std::wstring& text)
{
    Post(InstallerEvent{code, value, text});
}

void InstallSession::Post(QueuedItem item)
{
    {
        std::lock_guard guard(m_queueLock);
        // The lock is released before posting, so the window thread is not held up on it while the
        // post happens.
        m_queue.push_back(std::move(item));
    }
    if (!platform::PostWindowMessage(m_window.load(), kEventMessage, 0, 0)) {
        // The window is gone: nobody will handle it.
        std::lock_guard guard(m_queueLock);
        // The item is withdrawn so that the queue keeps no entry that no message will fetch.
        if (!m_queue.empty()) m_queue.pop_back();
    }
}

void InstallSession::OnEventMessage()
{
    QueuedItem item;
    {
        std::lock_guard guard(m_queueLock);
        // An empty queue means the item was already withdrawn, and the message is ignored.
        if (m_queue.empty()) return;
        item = std::move(m_queue.front());
        m_queue.pop_front();
    }
    // The item is handled outside the lock, since handlers show prompts and start workers that
    // queue items themselves.
    if (const auto* event = std::get_if<InstallerEvent>(&item)) OnEngineEvent(*event);
    else OnNetworkChecked(std::get<NetworkChecked>(item).code);
}

// ---- the chain's events ---------------------------------------------------------------

int InstallSession::DownloadPercent(double value, double downloadScale)
{
    // Download progress fills the first downloadScale share of the bar: value 0.5 with scale 0.6
    // gives 30.
    return static_cast<int>(value * downloadScale * 100);
}

int InstallSession::InstallPercent(double value, double downloadScale, double& floor)
{
    // Each call raises the floor by 0.15, up to 0.95, and a higher reported value replaces it. The
    // bar therefore keeps moving even when the engine repeats itself. With scale 0.6 and floor 0,
    // value 0.5 gives 80, and a later value of 0.2 still counts as 0.65.
    floor = std::min(floor + 0.15, 0.95);
    const double p = std::max(floor, value);
    floor = p;
    return static_cast<int>(((1 - downloadScale) * p + downloadScale) * 100);
}

void InstallSession::OnEngineEvent(const InstallerEvent& event)
{
    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    switch (event.code) {
    case DL_CODE_START:
        if (!m_firstDownloadSeen) {
            m_firstDownloadSeen = true;
            // The AB group is taken from the config only at the first download start; every later
            // report reuses m_abGroup.
            if (!config.ABGroup.empty()) m_abGroup = config.ABGroup;
            app::TrackInstallerTask(L"下载器启动", 0, L"", AbProperties());
        }
        // The timer restarts at each start, so the 60-second flag and the success time count from
        // the latest start.
        m_downloadTimer.Start();
        app::TrackInstallerTask(L"开始下载大包", 0, L"", AbProperties());
        break;
    case DL_CODE_PROGRESS:
        m_view.ShowProgress(DownloadPercent(event.value, config.DownloadScale),
                            m_downloadTimer.running() && m_downloadTimer.Elapsed() > 60.0f);
        break;
    case DL_CODE_SUCCESS:
        app::TrackInstallerTask(L"大包下载完毕", m_downloadTimer.Elapsed(), L"", AbProperties());
        break;
    case DL_CODE_FAIL:
        // The full report asks the engine for the package path, then probes it and the disk before
        // the retry prompt appears.
        ReportDownloadFailure(event, m_installer->GetPackagePath(), m_abGroup);
        OnDownloadFailed();
        break;
    // DL_CODE_ERROR is only reported; it does not end the attempt.
    case DL_CODE_ERROR: ReportFailure(event, true, m_abGroup); break;
    // Product settings are written at install start and again on success.
    case IST_CODE_START: app::WriteProductSettings(m_chosenDir); break;
    case IST_CODE_PROGRESS:
        m_view.ShowProgress(InstallPercent(event.value, config.DownloadScale, m_installFloor),
                            m_downloadTimer.running() && m_downloadTimer.Elapsed() > 60.0f);
        break;
    case IST_CODE_SUCCESS: OnInstallSucceeded(); break;
    case IST_CODE_FAIL: OnInstallFailed(event); break;
    // The engine's reports override the request's folder and supply the values used on success and
    // by LaunchProduct.
    case IST_INFO_INST_PATH: m_chosenDir = event.text; break;
    case IST_INFO_EXE_PATH: m_productExe = event.text; break;
    case IST_INFO_UNINST_EP: m_reportedUninstaller = event.text; break;
    case IST_INFO_START_URL: m_startUrl = event.text; break;
    case IST_INFO_STARTUP_STYLE: m_startupStyle = ToInt(event.value); break;
    case IST_INFO_TOP_SHOW_DETENTION: m_foregroundDelay = ToUnsigned(event.value); break;
    case IST_INFO_FINISH_CLOSE_DETENTION: m_closeDelay = ToUnsigned(event.value); break;
    case IST_INFO_MESSAGE: m_view.Prompt(kPromptRunning, event.text.c_str(), L"消息"); break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR: OnUninstallFailed(); break;
    // Unknown codes are only logged.
    default: UTILS_LOG(L"ignored installer event %d\r\n", event.code); break;
    }
}

void InstallSession::OnDownloadFailed()
{
    switch (m_view.Prompt(L"NetworkTipWnd.xml")) {
    case kPromptOk:  // "重新安装"
        StartInstallFromPage(m_previousPage);
        break;
    case kPromptCancel:  // "稍后再试", or no button
        if (m_state.installed()) m_view.CloseWindow();
        break;
    default: break;
    }
    // The previous page is shown after any answer, a retry included.
    m_view.ShowPage(m_previousPage);
}

void InstallSession::OnUninstallFailed()
{
    m_view.Prompt(kPromptRunning, kRunningText, kTipCaption);
    m_view.ShowPage(m_previousPage);
    // The window closes only when a product is installed; otherwise the previous page stays for
    // another try.
    if (m_state.installed()) m_view.CloseWindow();
}

void InstallSession::OnInstallSucceeded()
{
    app::TrackInstallerTask(L"安装成功", 0, L"", AbProperties());
    m_view.ShowFinished();
    // The record holds the folder and uninstaller path the engine reported last.
    app::WriteInstallationRecord(m_chosenDir, m_reportedUninstaller);
    app::WriteProductSettings(m_chosenDir);
    if (m_startupStyle == 1) LaunchProduct();
    m_view.StartFinishTimers(m_foregroundDelay, m_closeDelay);
}

void InstallSession::OnInstallFailed(const InstallerEvent& event)
{
    ReportFailure(event, false, m_abGroup);
    // An empty engine text falls back to a generic failure message.
    m_view.Prompt(kPromptMessage, event.text.empty() ? L"安装失败" : event.text.c_str(), kTipCaption);
    m_view.ResetProgress();
    // A failed installation returns to the first page, not to the remembered one.
    m_view.ShowPage(0);
}

void InstallSession::LaunchProduct()
{
    // Start URLs of five characters or fewer are not opened.
    if (m_startUrl.size() > 5) platform::ShellOpen(m_startUrl);
    if (!m_productExe.empty() && platform::PathExists(m_productExe)) {
        // Pending messages are pumped before the product is started, and only when its executable
        // exists.
        SkinUI::PumpMessages(100);
        platform::ShellOpen(m_productExe);
    }
}

}  // namespace ui
