/*
 * Runs one CurlClient transfer on a StageTask worker under a retry budget. It then checks the
 * file's MD5 against the digest named by the final address's parent segment and reports the
 * outcome through the stage callback. Start() only launches the worker. Run() sends DL_CODE_START
 * first, and then either a failure, the verdict's events, or nothing when the task was cancelled.
 */
#include "download/CCurlDownloader.h"

#include "download/RetryBudget.h"
#include "platform/FileSystem.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/Url.h"

namespace {

const wchar_t kLibCurl[] = L"LibCurl";

// Partial transfers (18) cost 1, every other failure 2.
constexpr download::RetryBudget kBudget{12, 1, 2, download::RetryBudget::Test::AfterCharge};
constexpr std::chrono::milliseconds kRetryPause{500};

}  // namespace

CCurlDownloader::CCurlDownloader(StageCallback callback, std::wstring url, std::wstring path, EngineSettings settings)
    : m_callback(std::move(callback)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_client(m_url, m_path, this, &CCurlDownloader::OnProgress, std::move(settings)),
      m_verdict(kLibCurl, L"curl文件md5校验失败", L"curl获取url-md5失败") {
    // Resuming never crosses from one installer run to the next.
    platform::DeleteFile(m_client.GetFilePath(true));
}

CCurlDownloader::~CCurlDownloader() {
    // The task is cancelled and the client's transfer is cancelled before Close() joins the
    // worker. Otherwise a blocked transfer could keep the join waiting.
    m_task.Cancel();
    m_client.Cancel();
    m_task.Close();
}

void CCurlDownloader::Start() {
    if (!m_task.Start(L"ABDEF", [this] { dlThreadFun(this); })) UTILS_LOG(L"the download task could not be started");
}

uint32_t CCurlDownloader::dlThreadFun(void* downloader) {
    static_cast<CCurlDownloader*>(downloader)->Run();
    return 0;
}

void CCurlDownloader::Run() {
    m_callback(DL_CODE_START, 1.0, L"");
    if (m_path.empty()) {
        m_callback(DL_CODE_FAIL, 1.0, L"");
        return;
    }

    // The client is restarted until it returns 0, the budget runs out, or the task is cancelled.
    // Cancellation yields no value.
    const std::optional<int32_t> result = kBudget.Run(
        m_task, kRetryPause, [this] { return m_client.Start(); },
        [](int32_t code) { UTILS_LOG(L"CurlDownLoader Code=%d", code); });
    if (!result) return;  // cancelled: no further event
    if (*result != 0) {
        m_callback(DL_CODE_FAIL, static_cast<double>(*result), kLibCurl);
        return;
    }

    // The expected digest is the parent segment of the address the transfer really ended at.
    const bool accepted = m_verdict.Check(m_callback, Utils::UrlParentSegment(m_client.realUrl()), [this] {
        // Hashed while the bytes arrived; read the file only when that failed.
        const std::string digest = m_client.downloadedDigest();
        return digest.empty() ? Utils::FileMD5(m_path) : digest;
    });
    if (!accepted) {
        m_verdict.Reject(m_callback, 0.0);
        return;
    }
    m_verdict.Accept(m_callback);
}

void CCurlDownloader::OnProgress(void* owner, double speed, double, double percent) {
    auto* self = static_cast<CCurlDownloader*>(owner);
    // A report needs positive speed and a percent of at most 100. It is scaled to a fraction, so
    // 42.0 is sent as 0.42.
    if (speed > 0.0 && percent <= 100.0) self->m_callback(DL_CODE_PROGRESS, percent / 100.0, L"");
}
