/*
 * Builds the uninstaller's command line from the console user's and the process token's admin
 * status, then runs the uninstaller on the worker task and turns its output into uninstall events.
 * Run checks the program path, reports progress 0, launches the child and reads its output until
 * it exits. Each text block goes to ParseUninstallStatus, and success is sent at the end only if
 * no block made it return nonzero.
 */
#include "download/CUnInstaller.h"

#include "download/ChildOutput.h"
#include "download/UninstallStatusParser.h"
#include "platform/FileSystem.h"
#include "utils/SystemChecks.h"

namespace {

const wchar_t* Bool(bool b) { return b ? L"true" : L"false"; }

// A failed user name lookup counts as not admin, so the flag is true only when the name is read
// and that user is an admin.
bool ConsoleUserIsAdmin() {
    std::wstring user;
    return Utils::GetConsoleUserName(user) && Utils::IsAdminUser(user);
}

}  // namespace

CUnInstaller::CUnInstaller(StageCallback callback, std::wstring exePath, std::wstring installDir)
    : m_callback(std::move(callback)), m_exePath(std::move(exePath)), m_installDir(std::move(installDir)) {}

CUnInstaller::~CUnInstaller() {
    m_task.Close();  // the task uses m_process; it must end first
    m_process.reset();
}

std::wstring CUnInstaller::BuildCommandLine(const std::wstring& exePath, bool consoleUserIsAdmin, bool tokenIsAdmin,
                                            const std::wstring& installDir) {
    // The copy lives in the user's temporary folder, whose path may hold a
    // space; unquoted it would be split into several arguments.
    const bool quote = exePath.find_first_of(L" \t") != std::wstring::npos;
    std::wstring cmd = quote ? L"\"" + exePath + L"\"" : exePath;
    cmd += L" /S -adminact=";
    cmd += Bool(consoleUserIsAdmin);
    cmd += L" -authorizationact=";
    cmd += Bool(tokenIsAdmin);
    cmd += L" -console=show _?=";
    cmd += installDir;
    return cmd;
}

void CUnInstaller::Start() {
    // Both admin checks run on the calling thread, before the task starts, so CommandLine() is set
    // once Start returns.
    m_cmdLine = BuildCommandLine(m_exePath, ConsoleUserIsAdmin(), Utils::IsAdminToken(), m_installDir);
    if (!m_task.Start(L"UnInstaller", [this] { Run(); })) {
        m_callback(UNIST_CODE_FAIL, 2.0, L"");  // no worker: nothing can run
    }
}

void CUnInstaller::Run() {
    // A missing path or a folder fails with 1.0 before anything is launched, while launch failures
    // use 2.0.
    if (m_exePath.empty() || !platform::PathExists(m_exePath) || platform::IsDirectory(m_exePath)) {
        m_callback(UNIST_CODE_FAIL, 1.0, L"可执行卸载文件不存在");
        return;
    }
    m_callback(UNIST_CODE_PROGRESS, 0.0, L"");

    if (!download::ChildOutput::Launch(m_process, m_cmdLine)) {
        m_callback(UNIST_CODE_FAIL, 2.0, L"");
        return;
    }

    bool pending = true;
    std::wstring text;
    size_t bytes = 0;
    // Reading stops only once the child has exited; on Closed the Wait lets the next check see the
    // exit code instead of spinning.
    while (m_process->ExitCode() == platform::kStillActive) {
        switch (download::ChildOutput::Read(*m_process, m_codePage, text, bytes)) {
        case download::ChildOutput::Block::Text:
            if (ParseUninstallStatus(text, m_callback, m_codePage) != 0) pending = false;
            break;
        case download::ChildOutput::Block::Quiet: break;
        case download::ChildOutput::Block::Closed: m_process->Wait(); break;  // nothing more to read; wait for the end
        }
    }
    download::ChildOutput::Finish(m_process);

    // Reached also after an outcome line, because the loop drains output until exit.
    if (pending) m_callback(UNIST_CODE_SUCCESS, 1.0, L"");
}
