/*
 * Downloads the package with the system URLDownloadToFile service on one worker task. The address
 * is percent-encoded and fetched in up to three attempts with a pause after each failure. The bind
 * callback turns service progress into progress events. A success reports the service name, and a
 * final failure reports the service result as the event value. Destruction cancels the task and
 * aborts the bind callback, and a cancelled run sends no further event.
 */
#include "download/CWinDownloader.h"

#include "download/RetryBudget.h"
#include "utils/Convert.h"
#include "utils/Log.h"

namespace {

const wchar_t kServiceName[] = L"URLDownloadToFile";
// Three attempts, each failure followed by the pause, the last one too.
constexpr download::RetryBudget kAttempts{3, 1, 1, download::RetryBudget::Test::AfterCharge};
constexpr std::chrono::milliseconds kRetryPause{1000};

}  // namespace

// Set on destruction so a late OnProgress call returns E_ABORT rather than reaching the callback.
CWinDownloader::CBindCallback::~CBindCallback() { m_abort = true; }

platform::HResult CWinDownloader::CBindCallback::OnProgress(uint32_t progress, uint32_t progressMax, uint32_t,
                                                            const wchar_t*) {
    // The abort check comes first, so an aborted transfer sends no progress event.
    if (m_abort) return platform::kE_ABORT;
    // A zero maximum means the total is unknown; skipping it avoids dividing by zero.
    if (progressMax == 0) return platform::kS_OK;
    if (m_callback) {
        m_callback(DL_CODE_PROGRESS, static_cast<double>(progress) / static_cast<double>(progressMax), L"");
    }
    return platform::kS_OK;
}

platform::HResult CWinDownloader::CBindCallback::GetBindInfo(uint32_t*, platform::BindInfo* info) {
    if (info) info->codePage = 65001;
    return platform::kE_NOTIMPL;
}

CWinDownloader::CWinDownloader(StageCallback callback, std::wstring url, std::wstring path, EngineSettings settings)
    : m_callback(std::move(callback)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_settings(std::move(settings)) {}

// Cancelling ends retry pauses, and aborting makes the running transfer stop at its next progress
// call. Only then can Close join the worker without waiting for a whole download.
CWinDownloader::~CWinDownloader() {
    m_task.Cancel();
    m_bindCallback.Abort();
    m_task.Close();
}

void CWinDownloader::Start() {
    const bool started = m_task.Start(L"ABDEF", [this] {
        // Handed over on the new worker, once the previous task has been
        // joined and before the service can call back.
        m_bindCallback.SetCallback(m_callback);
        DownloadTask(this);
    });
    if (!started) UTILS_LOG(L"the download task could not be started");
}

uint32_t CWinDownloader::DownloadTask(void* downloader) {
    static_cast<CWinDownloader*>(downloader)->Run();
    return 0;
}

std::wstring CWinDownloader::EncodeUrl(const std::wstring& url) {
    if (url.rfind(L"file:///", 0) == 0) return url;
    static const char hex[] = "0123456789ABCDEF";
    const std::string bytes = Utils::ToNarrow(url, Utils::CP_UTF8_);
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        // Bytes 33 to 126 are kept, so '%', '/' and ':' stay as they are. A space becomes '+', and
        // any other byte becomes '%' and two hex digits: "é", UTF-8 C3 A9, becomes "%C3%A9".
        if (c >= 33 && c <= 126) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return Utils::ToWide(encoded, Utils::CP_UTF8_);
}

void CWinDownloader::Run() {
    // The system's per-thread COM initialisation has no counterpart here.
    m_callback(DL_CODE_START, 1.0, L"");
    if (m_path.empty()) {
        m_callback(DL_CODE_FAIL, 1.0, L"");
        return;
    }
    const std::wstring address = EncodeUrl(m_url);
    platform::UrlDownloadOptions options;
    options.stallSeconds = m_settings.stallSeconds;
    // The result is empty when the task was cancelled during the attempts.
    const std::optional<int32_t> result = kAttempts.Run(
        m_task, kRetryPause,
        [&] {
            const platform::HResult attempt = platform::URLDownloadToFile(address, m_path, &m_bindCallback, options);
            if (attempt != platform::kS_OK && !m_task.Cancelled()) {
                UTILS_LOG(L"URLDownloadToFile failed: 0x%08X", static_cast<unsigned>(attempt));
            }
            return static_cast<int32_t>(attempt);
        },
        {});
    if (!result || m_task.Cancelled()) return;  // cancelled: no further event
    if (*result == platform::kS_OK) {
        m_callback(DL_CODE_SUCCESS, 0.0, kServiceName);
        return;
    }
    // A further pause follows the last failed attempt; cancellation during it ends the run without
    // a failure event.
    if (!m_task.Pause(kRetryPause)) return;
    // The service's result code, cast to int32_t, is reported as the event value.
    m_callback(DL_CODE_FAIL, static_cast<double>(*result), kServiceName);
}
