#pragma once
// Runs the previous version's uninstaller silently and turns its status lines
// into uninstall events (5002-5005, StageCallback.h).
//
// Owner: the orchestrator, which builds one runner per uninstall and calls
// Start() once. The task runs on the runner's own "UnInstaller" thread and
// sends every event from there. It reads the uninstaller's output until the
// uninstaller ends, also after an outcome line, so events may follow 5003.
// Destruction waits for the task, and so for the uninstaller to end: the
// uninstaller is a separate program and is never killed.
#include "download/StageCallback.h"
#include "download/StageTask.h"
#include "utils/ChildProcess.h"

#include <cstdint>
#include <memory>
#include <string>

class CUnInstaller {
public:
    CUnInstaller(StageCallback callback, std::wstring exePath, std::wstring installDir);
    ~CUnInstaller();
    CUnInstaller(const CUnInstaller&) = delete;
    CUnInstaller& operator=(const CUnInstaller&) = delete;

    // Builds the command line and starts the task; returns at once.
    void Start();

    // "<exe> /S -adminact=<bool> -authorizationact=<bool> -console=show _?=<dir>";
    // the program path is quoted only when it holds white space.
    static std::wstring BuildCommandLine(const std::wstring& exePath, bool consoleUserIsAdmin, bool tokenIsAdmin,
                                         const std::wstring& installDir);

    const std::wstring& CommandLine() const { return m_cmdLine; }

private:
    void Run();

    StageCallback m_callback;
    std::wstring m_cmdLine;
    std::wstring m_exePath;
    std::wstring m_installDir;
    uint32_t m_codePage = 0;
    std::unique_ptr<Utils::ChildProcess> m_process;  // touched only by the task
    download::StageTask m_task;                      // last member: joined before the others go
};
