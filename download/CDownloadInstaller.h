#pragma once
// Chains the three stages of an installation: run the previous version's
// uninstaller (when one exists), download the package, run the package.
// Every event of every stage is first handed unchanged to the window's
// callback and only then acted upon, so the receiver sees the complete event
// stream in the order it is produced: first 1001 (or 5002 when an uninstall
// comes first), 1003 before 2001, and nothing after a failure that ends the
// chain (5004, 5005, 1004, 2004).
//
// Owner: the main window (or engine-cli). SetParams() and Start() run on the
// owner's thread and return at once; the stage handlers run on the stage
// workers and start the next stage from there. The window callback is called
// from those workers, sometimes from two at once (an uninstaller that keeps
// printing after reporting success while the download runs): it must be
// thread-safe and return promptly.
//
// Destruction cancels the download and joins the workers of every stage.
// A running package or uninstaller is a separate program and is left to
// finish; destruction waits for it, since its output reader is joined.
#include "download/CDownloader.h"
#include "download/CInstaller.h"
#include "download/CUnInstaller.h"
#include "download/EngineSettings.h"
#include "download/InstallRequest.h"
#include "download/StageCallback.h"
#include "platform/Mutex.h"

#include <atomic>
#include <memory>
#include <string>

class CDownloadInstaller {
public:
    // `settings` supplies the download type, the package's extra arguments and
    // what the downloaders need; the type is read when the downloader is
    // first created.
    CDownloadInstaller(StageCallback uiCallback, InstallRequest request, EngineSettings settings = {});
    ~CDownloadInstaller();
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

    // The next attempt's request (see InstallRequest).
    void SetParams(InstallRequest request);

    // installDir + "/__Package_ZXZaduvEzerir.exe": where the package is downloaded to.
    [[nodiscard]] std::wstring GetPackagePath() const;

    // Starts the first stage and returns at once. A later Start() reuses the
    // downloader (and its download type) and the package runner.
    void Start();

    const std::wstring& ExistingInstallDir() const { return m_request.existingInstallDir; }
    // Where the previous version's uninstaller is copied before it runs.
    [[nodiscard]] static std::wstring UninstallerCopyPath();

private:
    void OnDownloadEvent(int32_t code, double value, const std::wstring& text);
    void OnUninstallEvent(int32_t code, double value, const std::wstring& text);
    void OnInstallEvent(int32_t code, double value, const std::wstring& text);
    void StartDownloader();
    void StartInstaller();
    void DeletePackage();

    std::unique_ptr<CUnInstaller> m_unInstaller;
    std::unique_ptr<CDownloader> m_downloader;
    std::unique_ptr<CInstaller> m_installer;
    InstallRequest m_request;
    std::wstring m_packagePath;
    // Set when the package could not be deleted because its program still
    // ran (Windows keeps a running program's file); retried at destruction,
    // after the runner has waited for the program to end.
    std::atomic<bool> m_packageLeftOver{false};
    StageCallback m_uiCallback;

    EngineSettings m_settings;
    // Held while a handler starts the next stage; destruction sets m_closing
    // under it so that no stage starts while the stages are being destroyed.
    platform::Mutex m_stageMutex;
    bool m_closing ZX_GUARDED_BY(m_stageMutex) = false;
};
