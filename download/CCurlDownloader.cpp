#include "download/CCurlDownloader.h"

#include "platform/FileSystem.h"
#include "utils/Convert.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/Url.h"

#include <chrono>
#include <thread>

namespace {
const wchar_t kLibCurl[] = L"LibCurl";
}

CCurlDownloader::CCurlDownloader(StageCallback callback, std::wstring url, std::wstring path,
                                 EngineSettings settings)
    : m_callback(std::move(callback)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_client(m_url, m_path, this, &CCurlDownloader::OnProgress, std::move(settings)) {
    // Resuming never crosses from one installer run to the next.
    platform::DeleteFile(m_client.GetFilePath(true));
}

CCurlDownloader::~CCurlDownloader() {
    m_cancelled = true;
    m_client.Cancel();
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_closing = true;
    }
    m_threads.JoinAll();
}

void CCurlDownloader::Start() {
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_closing) return;
    m_threads.JoinAllButCurrent();
    auto thread = std::make_unique<Utils::Thread>(this, L"ABDEF", &CCurlDownloader::dlThreadFun);
    if (!m_threads.StartAndKeep(std::move(thread))) UTILS_LOG(L"the download task could not be started");
}

uint32_t CCurlDownloader::dlThreadFun(void* downloader) {
    static_cast<CCurlDownloader*>(downloader)->Run();
    return 0;
}

std::string CCurlDownloader::lastDigest() const {
    std::lock_guard<std::mutex> lock(m_digestMutex);
    return m_lastDigest;
}

void CCurlDownloader::Run() {
    m_callback(DL_CODE_START, 1.0, L"");
    if (m_path.empty()) {
        m_callback(DL_CODE_FAIL, 1.0, L"");
        return;
    }

    // Partial transfers (18) cost 1, every other failure 2.
    int budget = 12;
    int32_t result = m_client.Start();
    while (result != 0) {
        if (m_cancelled) return;
        budget -= (result == CURLE_PARTIAL_FILE) ? 1 : 2;
        if (budget <= 0) {
            m_callback(DL_CODE_FAIL, static_cast<double>(result), kLibCurl);
            return;
        }
        UTILS_LOG(L"CurlDownLoader Code=%d", result);
        Pause(500);
        if (m_cancelled) return;
        result = m_client.Start();
    }

    const std::string expected = Utils::UrlParentSegment(m_client.realUrl());
    if (expected.size() == 32) {
        // Hashed while the bytes arrived; read the file only when that failed.
        std::string digest = m_client.downloadedDigest();
        if (digest.empty()) digest = Utils::FileMD5(Utils::ToNarrow(m_path, Utils::CP_ANSI));
        {
            std::lock_guard<std::mutex> lock(m_digestMutex);
            m_lastDigest = digest;
        }
        if (digest.size() == 32 && digest != expected) {
            m_callback(DL_CODE_ERROR, 0.0, L"curl文件md5校验失败");
            if (m_md5RetryUsed) {
                m_callback(DL_CODE_FAIL, 0.0, kLibCurl);
            } else {
                m_md5RetryUsed = true;
                m_callback(DL_CODE_RETRY, 0.0, kLibCurl);
            }
            return;
        }
    } else {
        m_callback(DL_CODE_ERROR, 0.0, L"curl获取url-md5失败");
    }
    m_callback(DL_CODE_SUCCESS, 0.0, kLibCurl);
}

void CCurlDownloader::OnProgress(void* owner, double speed, double, double percent) {
    auto* self = static_cast<CCurlDownloader*>(owner);
    if (speed > 0.0 && percent <= 100.0) self->m_callback(DL_CODE_PROGRESS, percent / 100.0, L"");
}

void CCurlDownloader::Pause(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !m_cancelled; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
