/*
 * Chains three stages: uninstall, download and install. Each stage runs on its own worker and
 * reports through a handler here. Every handler first forwards the event unchanged to the window's
 * callback and then reacts: uninstall success starts the downloader, download success starts the
 * installer, a download retry restarts the downloader, and a failure or an install outcome deletes
 * the package. Start() creates the downloader and the installer on first use, applies the current
 * request to the installer, and begins with the uninstaller only when a real uninstaller file is
 * named. Stage starts run under m_stageMutex and check m_closing, so destruction can stop the
 * chain before it tears the stage objects down.
 */
#include "download/CDownloadInstaller.h"

#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "utils/Folders.h"
#include "utils/Log.h"

// Lines logged by a stage handler carry its name below CDownloadInstaller::Start.
#define STAGE_LOG(stage, message, ...) \
    ::Utils::LogAt("CDownloadInstaller::Start::" stage, __LINE__, false, message __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr wchar_t kProductId[] = L"ZXZaduvEzerir";
constexpr wchar_t kUninstallerCopyName[] = L"ZXZaduvEzerir_un_asa.exe";
// The uninstaller path is cut to this many characters before its folder is taken.
constexpr size_t kMaxPath = 260;

}  // namespace

CDownloadInstaller::CDownloadInstaller(StageCallback uiCallback, InstallRequest request, EngineSettings settings)
    : m_request(std::move(request)), m_uiCallback(std::move(uiCallback)), m_settings(std::move(settings)) {}

CDownloadInstaller::~CDownloadInstaller() {
    {
        platform::MutexLock lock(m_stageMutex);
        // Once this is set under the mutex, StartDownloader() and StartInstaller() start nothing.
        // A handler still running on a worker therefore cannot start a stage that is about to be
        // destroyed.
        m_closing = true;
    }
    m_downloader.reset();   // cancels the transfer and joins its workers
    m_installer.reset();    // joins the reader, after the package has ended
    m_unInstaller.reset();  // likewise for the uninstaller
    // The package file is deleted again only after the runners have waited for its program to end.
    if (m_packageLeftOver) (void)platform::DeleteFile(m_packagePath);
    // Dropped last, after every stage worker has been joined, so no handler can still call it.
    m_uiCallback = nullptr;
}

void CDownloadInstaller::SetParams(InstallRequest request) { m_request = std::move(request); }

std::wstring CDownloadInstaller::GetPackagePath() const {
    // The package file sits directly in the install folder, under a name built from kProductId.
    return platform::PathCombine(m_request.installDir, std::wstring(L"__Package_") + kProductId + L".exe");
}

std::wstring CDownloadInstaller::UninstallerCopyPath() {
    const std::wstring temp = Utils::GetTempDir();
    // Returns an empty path when no temp folder is known. The uninstaller runner then receives
    // that empty path.
    return temp.empty() ? std::wstring() : temp + kUninstallerCopyName;
}

void CDownloadInstaller::Start() {
    m_packagePath = GetPackagePath();
    UTILS_LOG_PLAIN(L"DL_TYPE=%d\r\n", m_settings.downloadType);

    // The downloader is created only once, so the download type read here stays fixed for later
    // Start() calls.
    if (!m_downloader) {
        StageCallback handler = [this](int32_t code, double value, const std::wstring& text) {
            OnDownloadEvent(code, value, text);
        };
        // Type 2 selects CWinDownloader, type 3 the multi-stream curl downloader, and any other
        // value the single-stream one.
        switch (m_settings.downloadType) {
        case 2:
            m_downloader = std::make_unique<CWinDownloader>(handler, m_request.url, m_packagePath, m_settings);
            break;
        case 3:
            m_downloader = std::make_unique<CMTCurlDownloader>(handler, m_request.url, m_packagePath, m_settings);
            break;
        default:
            m_downloader = std::make_unique<CCurlDownloader>(handler, m_request.url, m_packagePath, m_settings);
            break;
        }
    }
    if (!m_installer) {
        m_installer = std::make_unique<CInstaller>(
            [this](int32_t code, double value, const std::wstring& text) { OnInstallEvent(code, value, text); },
            L"\"" + m_packagePath + L"\"", m_request.installDir);
    }
    // These settings are applied on every Start(), so a request changed through SetParams()
    // reaches the next package run.
    m_installer->SetInstallDir(m_request.installDir);
    m_installer->SetSwitches(m_request.desktopShortcut, m_request.quickLaunch, m_request.adminAct,
                             m_request.authorizationAct);
    m_installer->SetExtraArguments(m_settings.installCommand);

    // The uninstall stage runs only for an existing path that is not a folder. Otherwise the
    // download begins at once.
    if (!m_request.uninstallerPath.empty() && platform::PathExists(m_request.uninstallerPath) &&
        !platform::IsDirectory(m_request.uninstallerPath)) {
        const std::wstring copy = UninstallerCopyPath();
        const std::wstring oldFolder = platform::PathRemoveFileName(m_request.uninstallerPath.substr(0, kMaxPath));
        // A failed copy shows up as a missing uninstaller (5004) in the runner.
        if (!copy.empty()) (void)platform::CopyFile(m_request.uninstallerPath, copy);
        // The earlier runner is destroyed, joining its reader, before the new one replaces it.
        m_unInstaller.reset();  // joins the reader of an earlier uninstall
        m_unInstaller = std::make_unique<CUnInstaller>(
            [this](int32_t code, double value, const std::wstring& text) { OnUninstallEvent(code, value, text); }, copy,
            oldFolder);
        m_unInstaller->Start();
    } else {
        StartDownloader();
    }
}

void CDownloadInstaller::StartDownloader() {
    platform::MutexLock lock(m_stageMutex);
    // The lock is held while the stage's Start() runs, which returns at once. This keeps
    // destruction from setting m_closing in between.
    if (!m_closing && m_downloader) m_downloader->Start();
}

void CDownloadInstaller::StartInstaller() {
    platform::MutexLock lock(m_stageMutex);
    if (!m_closing && m_installer) m_installer->Start();
}

void CDownloadInstaller::DeletePackage() {
    if (m_packagePath.empty()) return;
    // A missing file is fine; one whose program is still running (a package
    // that reported success before ending) is deleted again at destruction.
    if (!platform::DeleteFile(m_packagePath) && platform::PathExists(m_packagePath)) m_packageLeftOver = true;
}

void CDownloadInstaller::OnDownloadEvent(int32_t code, double value, const std::wstring& text) {
    // The window sees the event before any reaction, so a stage started by this handler reports
    // after it.
    if (m_uiCallback) m_uiCallback(code, value, text);
    switch (code) {
    case DL_CODE_START:
        STAGE_LOG("DownloadStage", L"DL_CODE_START\r\n");
        m_packageLeftOver = false;  // this run's package is a new file
        (void)Utils::CreateDirectories(m_request.installDir);
        break;
    case DL_CODE_PROGRESS: STAGE_LOG("DownloadStage", L"DL_CODE_PROGRESS\r\n"); break;
    case DL_CODE_SUCCESS:
        STAGE_LOG("DownloadStage", L"DOWNLOAD_SUCCESS\r\n");
        // Runs on the download worker, which hands the package over to the installer.
        StartInstaller();
        STAGE_LOG("DownloadStage", L"DL_CODE_SUCCESS\r\n");
        break;
    case DL_CODE_FAIL:
        STAGE_LOG("DownloadStage", L"DL_CODE_FAIL\r\n");
        DeletePackage();
        break;
    case DL_CODE_RETRY:
        STAGE_LOG("DownloadStage", L"DL_CODE_RETRY\r\n");
        // Restarts the downloader from inside its own ending task's callback, which CDownloader
        // allows.
        StartDownloader();
        break;
    default: break;  // 1006 and unknown codes: forwarded only
    }
}

void CDownloadInstaller::OnUninstallEvent(int32_t code, double value, const std::wstring& text) {
    if (m_uiCallback) m_uiCallback(code, value, text);
    switch (code) {
    case UNIST_CODE_START: STAGE_LOG("UninstallStage", L"UNIST_CODE_START\r\n"); break;
    case UNIST_CODE_PROGRESS: STAGE_LOG("UninstallStage", L"UNIST_CODE_PROGRESS\r\n"); break;
    case UNIST_CODE_SUCCESS:
        STAGE_LOG("UninstallStage", L"UNIST_CODE_SUCCESS\r\n");
        // The download starts only after the old version's uninstaller has reported success.
        // Failure and error end the chain.
        StartDownloader();
        break;
    case UNIST_CODE_FAIL: STAGE_LOG("UninstallStage", L"UNIST_CODE_FAIL\r\n"); break;    // the chain ends
    case UNIST_CODE_ERROR: STAGE_LOG("UninstallStage", L"UNIST_CODE_ERROR\r\n"); break;  // the chain ends
    default: break;
    }
}

void CDownloadInstaller::OnInstallEvent(int32_t code, double value, const std::wstring& text) {
    if (m_uiCallback) m_uiCallback(code, value, text);
    switch (code) {
    case IST_CODE_START: STAGE_LOG("InstallStage", L"IST_CODE_START\r\n"); break;
    case IST_CODE_PROGRESS: STAGE_LOG("InstallStage", L"IST_CODE_PROGRESS %f\r\n", value); break;
    case IST_CODE_SUCCESS:
        STAGE_LOG("InstallStage", L"INSTALL_SUCCESS\r\n");
        // The package is removed after the install ends in either success or failure.
        // DeletePackage() marks it for deletion at destruction when its program still holds it.
        DeletePackage();
        break;
    case IST_CODE_FAIL:
        STAGE_LOG("InstallStage", L"IST_CODE_FAIL\r\n");
        DeletePackage();
        break;
    default: break;  // 3000-3009 and unknown codes: forwarded only
    }
}
