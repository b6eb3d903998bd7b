#include "ui/MainWnd.h"

#include "app/InstallerConfig.h"
#include "app/InstallerTracking.h"
#include "app/ProductConstants.h"
#include "download/CDownloadInstaller.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/EditUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/markup/SkinSource.h"
#include "ui/FailureReports.h"
#include "ui/IntegerFormat.h"
#include "ui/MessageBoxWnd.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "ui/SkinSettings.h"
#include "utils/Folders.h"
#include "utils/Format.h"
#include "utils/HardDiskManager.h"
#include "utils/Log.h"
#include "utils/PumpMessages.h"
#include "utils/SystemChecks.h"
#include "utils/Thread.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {
namespace {

constexpr wchar_t kTipCaption[] = L"温馨提示";
constexpr wchar_t kRunningText[] = L"安装程序检测到Zorvix视频转换器\r\n正在运行，请退出程序后再安装";
constexpr wchar_t kPromptRunning[] = L"MessageBox1Wnd.xml";
constexpr wchar_t kPromptMessage[] = L"MessageBox2Wnd.xml";
constexpr wchar_t kProgressStart[] = L"正在安装中:0%，请稍候...";
constexpr wchar_t kFinishedForeImage[] = L"res\\mainWnd\\installPrg3.png";
// Timers longer than this are cut to it, as the system's timers are.
constexpr uint32_t kMaxTimerMs = 0x7FFFFFFF;

// Converts a value the package reported into an unsigned count of
// milliseconds; values outside the range end at its limits.
uint32_t ToUnsigned(double value)
{
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(value);
}

int ToInt(double value)
{
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

template <class T>
T* Find(SkinUI::CUIManager& manager, const wchar_t* name)
{
    return dynamic_cast<T*>(manager.FindControlByName(name));
}

}  // namespace

CMainWnd::CMainWnd() : CSkinFrame(InstallerSkinSettings(L"MainWnd.xml")) {}

CMainWnd::~CMainWnd()
{
    // The window's procedure must not reach a half-destroyed object.
    if (platform::IsWindowAlive(GetHWND())) platform::DestroyNativeWindow(GetHWND());
    // The chain's workers call PostInstallerEvent until they are joined.
    m_installer.reset();
    m_netThread.reset();
}

// ---- initialisation ---------------------------------------------------------

void CMainWnd::OnWindowReady()
{
    CSkinFrame::OnWindowReady();
    ApplyInstallerWindowStyle(GetHWND());
    SetIcon(145);
    FindControls();
    m_postTarget = GetHWND();

    for (const wchar_t* name : {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) {
        auto* label = Find<SkinUI::CLabelUI>(m_manager, name);
        if (!label) continue;
        label->SetFixedWidth(0);
        label->SetText(app::kProductDisplayName);
        label->SetFixedWidth(label->EstimateSize({9999, 9999}).cx);
    }

    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    EngineSettings settings;
    settings.curlReady = config.CurlReady;
    settings.downloadType = config.DownloadType;
    settings.installCommand = config.InstCmd;
    settings.reportTask = [](const std::wstring& task, double elapsed, const std::wstring& reason,
                             const InstallerProperties& properties) {
        app::TrackInstallerTask(task, static_cast<float>(elapsed), reason, properties);
    };
    m_installer = std::make_unique<CDownloadInstaller>(
        [this](int32_t code, double value, const std::wstring& text) { PostInstallerEvent(code, value, text); }, L"",
        L"", L"", true, true, true, settings);

    app::ReadInstallationRecord(m_state);
    if (m_installDirEdit) m_installDirEdit->SetText(app::GetDefaultInstallDir(m_state));
    CenterWindow();

    if (!m_state.installed()) return;
    if (app::FindRunningProcess(app::kProductExe)) {
        ShowPrompt(GetHWND(), kPromptRunning, kRunningText, kTipCaption);
        CloseWindow();
        return;
    }
    switch (ShowPrompt(GetHWND(), L"InstalledPathTipWnd.xml")) {
    case kPromptCancel:  // "打开软件", or no button
        m_productExe = platform::PathCombine(m_state.existingDir, app::kProductExe);
        platform::ShellOpen(m_productExe, m_state.existingDir);
        CloseWindow();
        break;
    case kPromptOk:  // "安装最新版本"
        StartInstall(m_state.existingDir, true, true);
        break;
    default:
        CloseWindow();
        break;
    }
}

void CMainWnd::FindControls()
{
    m_mainTab = Find<SkinUI::CTabLayoutUI>(m_manager, L"mainTabLt");
    m_titleTab = Find<SkinUI::CTabLayoutUI>(m_manager, L"titleTabLt");
    m_winCtn = m_manager.FindControlByName(L"winCtn");
    m_titleGrp = m_manager.FindControlByName(L"titleGrpCtn");
    m_installLogo = m_manager.FindControlByName(L"installLogo");
    m_backBtn = Find<SkinUI::CButtonUI>(m_manager, L"backBtn");
    m_customInstallBtn = Find<SkinUI::CButtonUI>(m_manager, L"customeInstallBtn");
    m_installDirEdit = Find<SkinUI::CEditUI>(m_manager, L"installDirEdit");
    m_desktopCb = Find<SkinUI::COptionUI>(m_manager, L"createDSCb");
    m_quickLaunchCb = Find<SkinUI::COptionUI>(m_manager, L"createQSCb");
    m_progressLb = Find<SkinUI::CLabelUI>(m_manager, L"progressLb");
    m_installPrg = Find<SkinUI::CProgressUI>(m_manager, L"installPrg");
    m_progressAnimation = m_manager.FindControlByName(L"progressAnLb");
    m_finishedAnimation = m_manager.FindControlByName(L"finishedLbl");
    m_softNameLbl = Find<SkinUI::CLabelUI>(m_manager, L"softNameLbl");
}

SkinUI::CControlUI* CMainWnd::CreateCustomControl(std::wstring_view name)
{
    if (platform::EqualsNoCase(name, L"SequenceButton")) return new SkinUI::CSequenceButtonUI();
    if (platform::EqualsNoCase(name, L"SequenceLabel")) return new SkinUI::CSequenceLabelUI();
    return nullptr;
}

// ---- messages and notifications ---------------------------------------------

intptr_t CMainWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Nothing ends the installer while a download or an installation runs.
    if (message == WM_CLOSE && CurrentPage() == 2) return 0;
    return CSkinFrame::HandleMessage(message, wParam, lParam);
}

intptr_t CMainWnd::OnOtherMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    if (message == kInstallerEventMessage) DrainInstallerEvents();
    else if (message == WM_TIMER) OnTimerHook(message, wParam, lParam);
    return CSkinFrame::OnOtherMessage(message, wParam, lParam, handled);
}

void CMainWnd::Notify(SkinUI::UINotification& msg)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    if (msg.type == L"tabselect" && msg.sender == m_mainTab && m_mainTab) {
        OnPageChanged();
    } else if (msg.sender == root && root) {
        if (msg.type == L"install") OnInstallNotify(msg.wParam != 0);
        else if (msg.type == L"checknet") OnCheckNet(static_cast<uint32_t>(msg.wParam));
        else if (msg.type == L"timer") OnTimerNotification(msg.wParam);
    }
    CSkinFrame::Notify(msg);
}

void CMainWnd::OnClick(SkinUI::UINotification& msg)
{
    const std::wstring name = msg.sender ? msg.sender->GetName() : std::wstring();
    const app::InstallerPropertyMap ab{{L"AB", m_abGroup}};
    if (name == L"defaultInstallBtn") {
        app::TrackInstallerClick(ab, L"立即安装");
        StartInstall(app::GetDefaultInstallDir(m_state), true, true);
    } else if (name == L"customeBtn") {
        app::TrackInstallerClick(ab, L"自定义安装");
        ShowPage(1);
        if (m_customInstallBtn) m_customInstallBtn->SetFocus();
    } else if (name == L"backBtn") {
        ShowPage(0);
    } else if (name == L"chDirBtn") {
        std::wstring folder;
        if (platform::BrowseForFolder(GetHWND(), L"选择一个文件夹", folder) && m_installDirEdit)
            m_installDirEdit->SetText(folder);
    } else if (name == L"customeInstallBtn") {
        app::TrackInstallerClick(ab, L"自定义安装_立即安装");
        const bool desktop = m_desktopCb && m_desktopCb->IsSelected();
        const bool quickLaunch = m_quickLaunchCb && m_quickLaunchCb->IsSelected();
        StartInstall(ChosenCustomFolder(), desktop, quickLaunch);
    } else if (name == L"openProduceBtn") {
        app::TrackInstallerClick(ab, L"立即体验");
        if (m_startupStyle == 2) LaunchProduct();
        CloseWindow();
    } else if (name == L"closebtn") {
        if (CurrentPage() == 3 || ShowPrompt(GetHWND(), L"ExitTipWnd.xml") == kPromptOk) CloseWindow();
    } else {
        CSkinFrame::OnClick(msg);
    }
}

std::wstring CMainWnd::ChosenCustomFolder()
{
    return app::GetCustomInstallDir(m_state, m_installDirEdit ? m_installDirEdit->GetText() : std::wstring());
}

void CMainWnd::OnTimerNotification(uintptr_t id)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    if (id == kForegroundTimer) {
        platform::SetForegroundWindow(GetHWND());
        m_manager.KillTimer(root, kForegroundTimer);
    } else if (id == kCloseTimer) {
        CloseWindow();
        m_manager.KillTimer(root, kCloseTimer);
    }
}

// ---- pages --------------------------------------------------------------------

int CMainWnd::CurrentPage() const { return m_mainTab ? m_mainTab->GetCurSel() : -1; }

void CMainWnd::ShowPage(int page)
{
    if (m_mainTab) m_mainTab->SelectPage(page, true);
}

void CMainWnd::OnPageChanged()
{
    const int page = CurrentPage();
    static const wchar_t* const kBackgrounds[] = {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg2.png",
                                                  L"res\\mainWnd\\bg3.png", L"res\\mainWnd\\bg4.png"};
    const wchar_t* background = page >= 0 && page <= 3 ? kBackgrounds[page] : kBackgrounds[0];
    int titleItem = page == 0 || page == 1 ? 1 : page == 3 ? 2 : page == 2 ? -1 : 0;
    if (m_winCtn) {
        m_winCtn->SetBkImage(background);
        m_winCtn->Invalidate();
    }
    if (titleItem >= 0 && m_titleTab) m_titleTab->SelectPage(titleItem, true);
    if (page == 2) {
        if (auto* animation = dynamic_cast<SkinUI::CSequenceLabelUI*>(m_progressAnimation)) animation->Start();
    } else if (page == 3) {
        if (m_progressAnimation) m_manager.KillTimer(m_progressAnimation, SkinUI::SequenceAnimation::kTimerId);
        if (auto* animation = dynamic_cast<SkinUI::CSequenceLabelUI*>(m_finishedAnimation)) animation->Start();
    }
    if (m_titleGrp) m_titleGrp->SetVisible(page != 2);
    if (m_installLogo) m_installLogo->SetVisible(page == 2);
    if (m_backBtn) m_backBtn->SetVisible(page == 1);
}

// ---- an attempt ---------------------------------------------------------------

bool CMainWnd::StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    if (app::FindRunningProcess(app::kUninstallerCopy)) {
        ShowPrompt(GetHWND(), kPromptRunning, kRunningText, kTipCaption);
        if (m_state.installed()) CloseWindow();
        return false;
    }
    if (app::FindRunningProcess(app::kProductExe)) {
        ShowPrompt(GetHWND(), kPromptRunning, kRunningText, kTipCaption);
        CloseWindow();
        return false;
    }
    if (m_customInstallBtn) m_customInstallBtn->SetEnabled(false);
    if (!Utils::CreateDirectories(folder)) {
        ShowPrompt(GetHWND(), kPromptMessage, L"无效路径", kTipCaption);
        m_manager.SendNotification(root, L"install", 0, 0);
        return false;
    }
    Utils::HardDiskManager disk;  // a failed check leaves 0 free
    disk.CheckFreeSpace(folder);
    if (static_cast<double>(disk.m_freeBytesAvailable) / 1073741824.0 < 1.0) {
        ShowPrompt(GetHWND(), kPromptMessage, L"当前磁盘剩余空间低于1GB，请修改安装路径", kTipCaption);
        m_manager.SendNotification(root, L"install", 0, 0);
        return false;
    }
    m_chosenDir = folder;
    const std::wstring uninstaller =
        app::ShouldSkipUninstall(m_state, folder) ? std::wstring() : m_state.previousUninstaller;
    m_installer->SetParams(app::InstallerConfig::Instance().DownloadUrl, m_state.existingDir, uninstaller, folder,
                           desktopShortcut, quickLaunch, m_state.consoleUserIsAdmin, m_state.tokenIsAdmin);
    if (app::InstallerConfig::Instance().IsCheckNet) StartNetworkCheck();
    else m_manager.SendNotification(root, L"install", 1, 0, true);
    return true;
}

void CMainWnd::StartNetworkCheck()
{
    // The previous check has long ended (its notification came back), so
    // this join does not wait in practice.
    m_netThread.reset();
    SkinUI::CControlUI* root = m_manager.GetRoot();
    SkinUI::CUIManager* manager = &m_manager;
    // No COM here: the check's Linux form needs none. A Windows build
    // initialises it around the call on this thread.
    m_netThread = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [manager, root](void*) -> uint32_t {
        const uint32_t code = Utils::CheckNetwork();
        manager->SendNotification(root, L"checknet", code, 0, true);
        return 0;
    });
    if (!m_netThread->Start()) m_manager.SendNotification(root, L"install", 0, 0);
}

void CMainWnd::OnCheckNet(uint32_t code)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    if ((code >> 16) != 0) {
        ShowPrompt(GetHWND(), kPromptMessage, L"当前网络环境较差，请在网络通畅时进行安装", kTipCaption);
        m_manager.SendNotification(root, L"install", 0, 0);
    } else {
        m_manager.SendNotification(root, L"install", 1, 0);
    }
}

void CMainWnd::OnInstallNotify(bool proceed)
{
    if (proceed) {
        m_previousPage = CurrentPage();
        ShowPage(2);
        app::TrackInstallerView({{L"AB", m_abGroup}});
        m_installer->Start();
    }
    if (m_customInstallBtn) m_customInstallBtn->SetEnabled(true);
}

bool CMainWnd::StartInstallFromPage(int page)
{
    if (page == 0) return StartInstall(app::GetDefaultInstallDir(m_state), true, true);
    if (page == 1) {
        return StartInstall(ChosenCustomFolder(), m_desktopCb && m_desktopCb->IsSelected(),
                            m_quickLaunchCb && m_quickLaunchCb->IsSelected());
    }
    return false;
}

// ---- the chain's events ---------------------------------------------------------

void CMainWnd::PostInstallerEvent(int32_t code, double value, const std::wstring& text)
{
    {
        std::lock_guard guard(m_eventsLock);
        m_events.push_back({code, value, text});
    }
    if (!platform::PostWindowMessage(m_postTarget.load(), kInstallerEventMessage, 0, 0)) {
        // The window is gone: nobody will handle it.
        std::lock_guard guard(m_eventsLock);
        if (!m_events.empty()) m_events.pop_back();
    }
}

void CMainWnd::DrainInstallerEvents()
{
    InstallerEvent event;
    {
        std::lock_guard guard(m_eventsLock);
        if (m_events.empty()) return;
        event = std::move(m_events.front());
        m_events.pop_front();
    }
    OnInstallerEvent(event);
}

int CMainWnd::DownloadPercent(double value, double downloadScale)
{
    return static_cast<int>(value * downloadScale * 100);
}

int CMainWnd::InstallPercent(double value, double downloadScale, double& floor)
{
    floor = std::min(floor + 0.15, 0.95);
    const double p = std::max(floor, value);
    floor = p;
    return static_cast<int>(((1 - downloadScale) * p + downloadScale) * 100);
}

void CMainWnd::ShowProgress(int percent)
{
    std::wstring format;
    if (m_progressLb && !m_progressLb->GetUserData().empty()) format = m_progressLb->GetUserData();
    else if (m_downloadTimer.running() && m_downloadTimer.Elapsed() > 60.0f) format = L"正在安装中:%d%%，请耐心等待...";
    else format = L"正在安装中:%d%%，请稍候...";
    // A skin's format is used only when it is one integer among plain text.
    std::wstring text = FormatOneInteger(format, percent).value_or(Utils::FormatString(L"%d", percent));
    if (text.size() >= 250) text.resize(249);
    if (m_progressLb) m_progressLb->SetText(text);
    if (m_installPrg) m_installPrg->SetValue(percent);
}

void CMainWnd::OnInstallerEvent(const InstallerEvent& event)
{
    const app::InstallerConfig& config = app::InstallerConfig::Instance();
    const app::InstallerPropertyMap ab{{L"AB", m_abGroup}};
    switch (event.code) {
    case 1001:
        if (!m_firstDownloadSeen) {
            m_firstDownloadSeen = true;
            if (!config.ABGroup.empty()) m_abGroup = config.ABGroup;
            app::TrackInstallerTask(L"下载器启动", 0, L"", {{L"AB", m_abGroup}});
        }
        m_downloadTimer.Start();
        app::TrackInstallerTask(L"开始下载大包", 0, L"", {{L"AB", m_abGroup}});
        break;
    case 1002:
        ShowProgress(DownloadPercent(event.value, config.DownloadScale));
        break;
    case 1003:
        app::TrackInstallerTask(L"大包下载完毕", m_downloadTimer.Elapsed(), L"", ab);
        break;
    case 1004:
        ReportDownloadFailure(event, m_installer->GetPackagePath(), m_abGroup);
        OnDownloadFailed();
        break;
    case 1006:
        ReportFailure(event, true, m_abGroup);
        break;
    case 2001:
        app::WriteProductSettings(m_chosenDir);
        break;
    case 2002:
        ShowProgress(InstallPercent(event.value, config.DownloadScale, m_installFloor));
        break;
    case 2003:
        OnInstallSucceeded();
        break;
    case 2004:
        OnInstallFailed(event);
        break;
    case 3000: m_chosenDir = event.text; break;
    case 3001: m_productExe = event.text; break;
    case 3003: m_reportedUninstaller = event.text; break;
    case 3004: m_startUrl = event.text; break;
    case 3005: m_startupStyle = ToInt(event.value); break;
    case 3007: m_foregroundDelay = ToUnsigned(event.value); break;
    case 3008: m_closeDelay = ToUnsigned(event.value); break;
    case 3009:
        ShowPrompt(GetHWND(), kPromptRunning, event.text.c_str(), L"消息");
        break;
    case 5004:
    case 5005:
        OnUninstallFailed();
        break;
    default:
        UTILS_LOG(L"ignored installer event %d\r\n", event.code);
        break;
    }
}

void CMainWnd::OnDownloadFailed()
{
    switch (ShowPrompt(GetHWND(), L"NetworkTipWnd.xml")) {
    case kPromptOk:  // "重新安装"
        StartInstallFromPage(m_previousPage);
        break;
    case kPromptCancel:  // "稍后再试", or no button
        if (m_state.installed()) CloseWindow();
        break;
    default:
        break;
    }
    ShowPage(m_previousPage);
}

void CMainWnd::OnUninstallFailed()
{
    ShowPrompt(GetHWND(), kPromptRunning, kRunningText, kTipCaption);
    ShowPage(m_previousPage);
    if (m_state.installed()) CloseWindow();
}

void CMainWnd::OnInstallSucceeded()
{
    app::TrackInstallerTask(L"安装成功", 0, L"", {{L"AB", m_abGroup}});
    if (m_installPrg) {
        m_installPrg->SetValue(100);
        // The finished bar's image, where the skin carries it.
        std::vector<uint8_t> bytes;
        std::wstring error;
        if (SkinUI::SkinSource::ReadFile(kFinishedForeImage, bytes, error)) {
            m_installPrg->SetForeImage(kFinishedForeImage);
            m_installPrg->Invalidate();
        }
    }
    if (m_softNameLbl) {
        m_softNameLbl->SetText(app::kProductDisplayName);
        m_softNameLbl->SetVisible(true);
    }
    ShowPage(3);
    app::WriteInstallationRecord(m_chosenDir, m_reportedUninstaller);
    app::WriteProductSettings(m_chosenDir);
    if (m_startupStyle == 1) LaunchProduct();
    SkinUI::CControlUI* root = m_manager.GetRoot();
    if (m_foregroundDelay != 0) m_manager.SetTimer(root, kForegroundTimer, std::min(m_foregroundDelay, kMaxTimerMs));
    if (m_closeDelay != 0) m_manager.SetTimer(root, kCloseTimer, std::min(m_closeDelay, kMaxTimerMs));
}

void CMainWnd::OnInstallFailed(const InstallerEvent& event)
{
    ReportFailure(event, false, m_abGroup);
    ShowPrompt(GetHWND(), kPromptMessage, event.text.empty() ? L"安装失败" : event.text.c_str(), kTipCaption);
    if (m_installPrg && m_installPrg->GetValue() >= 70) {
        if (m_progressLb) m_progressLb->SetText(kProgressStart);
        m_installPrg->SetValue(0);
    }
    ShowPage(0);
}

void CMainWnd::LaunchProduct()
{
    if (m_startUrl.size() > 5) platform::ShellOpen(m_startUrl);
    if (!m_productExe.empty() && platform::PathExists(m_productExe)) {
        Utils::PumpMessages(100);
        platform::ShellOpen(m_productExe);
    }
}

}  // namespace ui
