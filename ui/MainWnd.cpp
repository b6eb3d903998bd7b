/*
 * Implements the main window and forwards the installation flow to its InstallSession member. Skin
 * notifications, clicks and timers come in through Notify, OnClick and OnOtherMessage. The session
 * calls back through the InstallView overrides to change pages, progress, prompts and timers. A
 * page change rebuilds the background, the title and the animations. Message 2024 from the
 * session's workers reaches OnEventMessage here, on the window thread. Every named control can be
 * null, so each use is guarded.
 */
#include "ui/MainWnd.h"

#include "app/ProductConstants.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "skinui/controls/ButtonUI.h"
#include "skinui/controls/EditUI.h"
#include "skinui/controls/LabelUI.h"
#include "skinui/controls/OptionUI.h"
#include "skinui/controls/ProgressUI.h"
#include "skinui/core/TabLayoutUI.h"
#include "skinui/markup/SkinSource.h"
#include "ui/IntegerFormat.h"
#include "ui/MessageBoxWnd.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "ui/SkinSettings.h"
#include "utils/Format.h"

#include <algorithm>

namespace ui {
namespace {

constexpr wchar_t kProgressStart[] = L"正在安装中:0%，请稍候...";
constexpr wchar_t kFinishedForeImage[] = L"res\\mainWnd\\installPrg3.png";
// Timers longer than this are cut to it, as the system's timers are.
constexpr uint32_t kMaxTimerMs = 0x7FFFFFFF;

// dynamic_cast gives null both when the name is absent and when the control has another type.
template <class T>
T* Find(SkinUI::CUIManager& manager, const wchar_t* name)
{
    return dynamic_cast<T*>(manager.FindControlByName(name));
}

}  // namespace

CMainWnd::CMainWnd() : CSkinFrame(InstallerSkinSettings(L"MainWnd.xml")) {}

CMainWnd::~CMainWnd()
{
    // The window's procedure must not reach a half-destroyed object; the
    // session then joins its workers.
    if (platform::IsWindowAlive(GetHWND())) platform::DestroyNativeWindow(GetHWND());
}

// ---- initialisation ---------------------------------------------------------

void CMainWnd::OnWindowReady()
{
    CSkinFrame::OnWindowReady();
    ApplyInstallerWindowStyle(GetHWND());
    SetIcon(145);
    FindControls();

    // Each title label is emptied of its fixed width, given the product name, then fixed to the
    // width that text measures within a practically unbounded box, so the label fits the name
    // exactly.
    for (const wchar_t* name : {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) {
        auto* label = Find<SkinUI::CLabelUI>(m_manager, name);
        if (!label) continue;
        label->SetFixedWidth(0);
        label->SetText(app::kProductDisplayName);
        label->SetFixedWidth(label->EstimateSize({9999, 9999}).cx);
    }

    // Attach must come first: it makes the chain and reads the installation record that
    // OfferInstalledProduct relies on, and it gives workers the handle they post to.
    m_session.Attach(GetHWND());
    CenterWindow();
    m_session.OfferInstalledProduct();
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
    // Names are matched case-insensitively; any other name returns null.
    if (platform::EqualsNoCase(name, L"SequenceButton")) return new ui::CSequenceButtonUI();
    if (platform::EqualsNoCase(name, L"SequenceLabel")) return new ui::CSequenceLabelUI();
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
    // One message 2024 handles one queued item; the message still goes on to the base class.
    if (message == kInstallerEventMessage) m_session.OnEventMessage();
    else if (message == WM_TIMER) OnTimerHook(message, wParam, lParam);
    return CSkinFrame::OnOtherMessage(message, wParam, lParam, handled);
}

void CMainWnd::Notify(SkinUI::UINotification& msg)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    // Only a tab selection from the main tab counts as a page change; "install" and "timer" are
    // accepted only when sent from the root. Every notification is still passed to the base class.
    if (msg.type == L"tabselect" && msg.sender == m_mainTab && m_mainTab) {
        OnPageChanged();
    } else if (msg.sender == root && root) {
        // "install" comes from SendInstallNotification, with wParam 1 to go on and 0 to stop.
        if (msg.type == L"install") OnInstallNotify(msg.wParam != 0);
        else if (msg.type == L"timer") OnTimerNotification(msg.wParam);
    }
    CSkinFrame::Notify(msg);
}

void CMainWnd::OnClick(SkinUI::UINotification& msg)
{
    const std::wstring name = msg.sender ? msg.sender->GetName() : std::wstring();
    if (name == L"defaultInstallBtn") {
        m_session.InstallToDefaultFolder();
    } else if (name == L"customeBtn") {
        m_session.TrackClick(L"自定义安装");
        ShowPage(1);
        if (m_customInstallBtn) m_customInstallBtn->SetFocus();
    } else if (name == L"backBtn") {
        ShowPage(0);
    } else if (name == L"chDirBtn") {
        std::wstring folder;
        if (platform::BrowseForFolder(GetHWND(), L"选择一个文件夹", folder) && m_installDirEdit)
            m_installDirEdit->SetText(folder);
    } else if (name == L"customeInstallBtn") {
        m_session.InstallWithCustomChoices();
    } else if (name == L"openProduceBtn") {
        m_session.OpenProductAfterFinish();
        CloseWindow();
    } else if (name == L"closebtn") {
        // On the finish page the window closes at once; on any other page it closes only when the
        // exit prompt is left with OK.
        if (CurrentPage() == 3 || ShowPrompt(GetHWND(), L"ExitTipWnd.xml") == kPromptOk) CloseWindow();
    } else {
        CSkinFrame::OnClick(msg);
    }
}

void CMainWnd::OnTimerNotification(uintptr_t id)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    // Both timers fire once: each is killed as soon as it has acted.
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
    // Pages outside 0 to 3 fall back to the first background.
    const wchar_t* background = page >= 0 && page <= 3 ? kBackgrounds[page] : kBackgrounds[0];
    // Pages 0 and 1 show title item 1 and page 3 shows item 2. Page 2 leaves the title tab as it
    // is and hides the title group. Any other page shows item 0.
    int titleItem = page == 0 || page == 1 ? 1 : page == 3 ? 2 : page == 2 ? -1 : 0;
    if (m_winCtn) {
        m_winCtn->SetBkImage(background);
        m_winCtn->Invalidate();
    }
    if (titleItem >= 0 && m_titleTab) m_titleTab->SelectPage(titleItem, true);
    if (page == 2) {
        if (auto* animation = dynamic_cast<ui::CSequenceLabelUI*>(m_progressAnimation)) animation->Start();
    } else if (page == 3) {
        // Leaving the progress animation's timer running would keep it animating behind the finish
        // page.
        if (m_progressAnimation) m_manager.KillTimer(m_progressAnimation, ui::SequenceAnimation::kTimerId);
        if (auto* animation = dynamic_cast<ui::CSequenceLabelUI*>(m_finishedAnimation)) animation->Start();
    }
    if (m_titleGrp) m_titleGrp->SetVisible(page != 2);
    if (m_installLogo) m_installLogo->SetVisible(page == 2);
    if (m_backBtn) m_backBtn->SetVisible(page == 1);
}

// ---- the flow, under the window's names ----------------------------------------------

bool CMainWnd::StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch)
{
    return m_session.StartInstall(folder, desktopShortcut, quickLaunch);
}

void CMainWnd::OnInstallNotify(bool proceed) { m_session.OnInstallNotify(proceed); }

void CMainWnd::OnInstallerEvent(const InstallerEvent& event) { m_session.OnEngineEvent(event); }

void CMainWnd::LaunchProduct() { m_session.LaunchProduct(); }

void CMainWnd::PostInstallerEvent(int32_t code, double value, const std::wstring& text)
{
    m_session.PostEngineEvent(code, value, text);
}

// ---- what the flow shows --------------------------------------------------------------

int CMainWnd::Prompt(std::wstring_view layout, const wchar_t* text, const wchar_t* caption)
{
    return ShowPrompt(GetHWND(), layout, text, caption);
}

void CMainWnd::ShowProgress(int percent, bool longWait)
{
    std::wstring format;
    // A progress label with user data supplies its own pattern. Otherwise the wording depends on
    // longWait.
    if (m_progressLb && !m_progressLb->GetUserData().empty()) format = m_progressLb->GetUserData();
    else if (longWait) format = L"正在安装中:%d%%，请耐心等待...";
    else format = L"正在安装中:%d%%，请稍候...";
    // A skin's format is used only when it is one integer among plain text.
    std::wstring text = FormatOneInteger(format, percent).value_or(Utils::FormatString(L"%d", percent));
    // Text is cut to 249 characters.
    if (text.size() >= 250) text.resize(249);
    if (m_progressLb) m_progressLb->SetText(text);
    if (m_installPrg) m_installPrg->SetValue(percent);
}

void CMainWnd::ResetProgress()
{
    // The bar is reset only when it has reached 70 or more; a lower bar keeps its value and text.
    if (m_installPrg && m_installPrg->GetValue() >= 70) {
        if (m_progressLb) m_progressLb->SetText(kProgressStart);
        m_installPrg->SetValue(0);
    }
}

void CMainWnd::ShowFinished()
{
    if (m_installPrg) {
        m_installPrg->SetValue(100);
        // The finished bar's image, where the skin carries it.
        std::vector<uint8_t> bytes;
        std::wstring error;
        // The finished image is set only when the skin source can read the file; the bar goes to
        // 100 either way.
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
}

void CMainWnd::SetDefaultFolder(const std::wstring& folder)
{
    if (m_installDirEdit) m_installDirEdit->SetText(folder);
}

CustomChoices CMainWnd::CustomPageChoices() const
{
    CustomChoices choices;
    if (m_installDirEdit) choices.folderText = m_installDirEdit->GetText();
    // A missing checkbox counts as unchecked, even though CustomChoices defaults to true.
    choices.desktopShortcut = m_desktopCb && m_desktopCb->IsSelected();
    choices.quickLaunch = m_quickLaunchCb && m_quickLaunchCb->IsSelected();
    return choices;
}

void CMainWnd::SetInstallButtonEnabled(bool enabled)
{
    if (m_customInstallBtn) m_customInstallBtn->SetEnabled(enabled);
}

void CMainWnd::SendInstallNotification(bool proceed, bool later)
{
    // The root sends the notification, so Notify routes it back to OnInstallNotify; with later,
    // that happens on a later pass of the window thread.
    m_manager.SendNotification(m_manager.GetRoot(), L"install", proceed ? 1 : 0, 0, later);
}

void CMainWnd::StartFinishTimers(uint32_t foregroundMs, uint32_t closeMs)
{
    SkinUI::CControlUI* root = m_manager.GetRoot();
    // A zero delay starts no timer; longer delays are cut to kMaxTimerMs.
    if (foregroundMs != 0) m_manager.SetTimer(root, kForegroundTimer, std::min(foregroundMs, kMaxTimerMs));
    if (closeMs != 0) m_manager.SetTimer(root, kCloseTimer, std::min(closeMs, kMaxTimerMs));
}

}  // namespace ui
