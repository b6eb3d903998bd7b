#include "download/CInstaller.h"

#include "download/ChildOutput.h"

#include <chrono>

namespace {

const wchar_t* Bool(bool b) { return b ? L"true" : L"false"; }

// The pause between two reads that did not fill a block.
constexpr std::chrono::milliseconds kReadPause{100};

}  // namespace

CInstaller::CInstaller(StageCallback callback, std::wstring packageArg, std::wstring installDir)
    : m_callback(std::move(callback)), m_packageArg(std::move(packageArg)), m_installDir(std::move(installDir)) {}

CInstaller::~CInstaller() {
    m_task.Close();  // the task uses m_process; it must end first
    m_process.reset();
}

void CInstaller::SetSwitches(bool desktopShortcut, bool quickLaunch, bool adminAct, bool authorizationAct) {
    m_desktopShortcut = desktopShortcut;
    m_quickLaunch = quickLaunch;
    m_adminAct = adminAct;
    m_authorizationAct = authorizationAct;
}

std::wstring CInstaller::BuildCommandLine() const {
    std::wstring cmd = m_packageArg;
    cmd += L" /S -console=show -version=1.0.0";
    cmd += L" -adminact=";
    cmd += Bool(m_adminAct);
    cmd += L" -authorizationact=";
    cmd += Bool(m_authorizationAct);
    cmd += L" -dsc=";
    cmd += Bool(m_desktopShortcut);
    cmd += L" -ssc=";
    cmd += Bool(m_quickLaunch);
    if (!m_extraArguments.empty()) cmd += L" " + m_extraArguments;
    if (!m_installDir.empty()) {
        cmd += L" -instdir=\"" + m_installDir + L"\"";
        cmd += L" /D=" + m_installDir;  // unquoted and last, as the package expects
    }
    return cmd;
}

void CInstaller::Start() {
    m_cmdLine = BuildCommandLine();
    if (!m_task.Start(L"ABDEF", [this] { Run(); })) m_callback(IST_CODE_FAIL, 2.0, L"");  // no worker: nothing can run
}

void CInstaller::Run() {
    m_callback(IST_CODE_START, 0.0, L"");
    m_callback(IST_CODE_PROGRESS, 0.0, L"");

    if (!download::ChildOutput::Launch(m_process, m_cmdLine)) {
        m_callback(IST_CODE_FAIL, 2.0, L"");
        return;
    }

    const bool success = FollowOutput();
    if (!success) download::ChildOutput::DrainUntilExit(*m_process);
    download::ChildOutput::Finish(m_process);

    if (success) m_callback(IST_CODE_SUCCESS, 1.0, L"");
}

// True when the package ended without an outcome line (taken as success),
// false after "State=" or "Error=" reported the outcome. The exit code is
// looked at before every read, so output written just before the end may go
// unread; the outcome then defaults to success.
bool CInstaller::FollowOutput() {
    std::wstring text;
    size_t bytes = 0;
    for (;;) {
        if (m_process->ExitCode() != platform::kStillActive) return true;
        switch (download::ChildOutput::Read(*m_process, m_state.codePage, text, bytes)) {
        case download::ChildOutput::Block::Quiet: continue;  // the wait itself was the pause
        case download::ChildOutput::Block::Closed: m_process->Wait(); continue;
        case download::ChildOutput::Block::Text:
            if (ParseInstallStatus(text, m_callback, m_state) != 0) return false;
            break;
        }
        // A full block means more output is probably waiting: read on at once
        // rather than throttle a chatty package to one block per pause.
        if (bytes < download::ChildOutput::kBlockBytes) (void)m_task.Pause(kReadPause);
    }
}
