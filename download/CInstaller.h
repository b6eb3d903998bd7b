#pragma once
// Runs the downloaded installation package silently and turns its status
// lines into install events (2001-2004) and product information (3000-3009),
// StageCallback.h.
//
// Owner: the orchestrator. It sets the target folder, the switches and the
// extra arguments before each Start(); the runner's fields are not touched
// while a task runs. The task runs on the runner's own "ABDEF" thread and
// sends every event from there. After an outcome line no more events are
// sent; the task keeps reading and discarding output until the package ends.
// Destruction waits for the task, and so for the package to end: the package
// is a separate program and is never killed.
#include "download/InstallStatusParser.h"
#include "download/StageCallback.h"
#include "download/StageTask.h"
#include "utils/ChildProcess.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CInstaller {
public:
    // `packageArg` is the package path enclosed in double quotes.
    CInstaller(StageCallback callback, std::wstring packageArg, std::wstring installDir);
    ~CInstaller();
    CInstaller(const CInstaller&) = delete;
    CInstaller& operator=(const CInstaller&) = delete;

    void SetInstallDir(std::wstring installDir) { m_installDir = std::move(installDir); }
    void SetSwitches(bool desktopShortcut, bool quickLaunch, bool adminAct, bool authorizationAct);
    // The configured extra arguments; appended before the folder switches.
    void SetExtraArguments(std::wstring arguments) { m_extraArguments = std::move(arguments); }

    // Builds the command line, joins a previous task and starts a new one;
    // returns at once.
    void Start();

    std::wstring BuildCommandLine() const;
    const std::wstring& CommandLine() const { return m_cmdLine; }
    // "InstallVersion=" of the last run; 0.0.0 until the package reports one.
    // Read it only while no task runs.
    std::array<int32_t, 3> Version() const { return m_state.version; }
    uint32_t CodePage() const { return m_state.codePage; }

private:
    void Run();
    [[nodiscard]] bool FollowOutput();

    StageCallback m_callback;
    std::wstring m_packageArg;
    std::wstring m_installDir;
    std::wstring m_cmdLine;
    bool m_quickLaunch = false;
    bool m_desktopShortcut = false;
    InstallStatusState m_state;                      // code page and reported version; kept across runs
    std::unique_ptr<Utils::ChildProcess> m_process;  // touched only by the task
    bool m_adminAct = false;
    bool m_authorizationAct = false;
    std::wstring m_extraArguments;
    download::StageTask m_task;  // last member: joined before the others go
};
