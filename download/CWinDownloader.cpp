#include "download/CWinDownloader.h"

#include "utils/Convert.h"
#include "utils/Log.h"

#include <chrono>
#include <thread>

namespace {
const wchar_t kServiceName[] = L"URLDownloadToFile";
constexpr int kAttempts = 3;
}  // namespace

CWinDownloader::CBindCallback::~CBindCallback() { m_abort = true; }

platform::HResult CWinDownloader::CBindCallback::OnProgress(uint32_t progress, uint32_t progressMax, uint32_t,
                                                            const wchar_t*) {
    if (m_abort) return platform::kE_ABORT;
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

CWinDownloader::~CWinDownloader() {
    m_cancelled = true;
    m_bindCallback.Abort();
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_closing = true;
    }
    m_threads.JoinAll();
}

void CWinDownloader::Start() {
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_closing) return;
    m_threads.JoinAllButCurrent();
    // Handed over before the worker runs; the previous task no longer uses it.
    m_bindCallback.SetCallback(m_callback);
    auto thread = std::make_unique<Utils::Thread>(this, L"ABDEF", &CWinDownloader::DownloadTask);
    if (!m_threads.StartAndKeep(std::move(thread))) UTILS_LOG(L"the download task could not be started");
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
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const platform::HResult result = platform::URLDownloadToFile(address, m_path, &m_bindCallback, options);
        if (m_cancelled) return;
        if (result == platform::kS_OK) {
            m_callback(DL_CODE_SUCCESS, 0.0, kServiceName);
            return;
        }
        UTILS_LOG(L"URLDownloadToFile failed: 0x%08X", static_cast<unsigned>(result));
        Pause(1000);
        if (m_cancelled) return;
        if (attempt == kAttempts) m_callback(DL_CODE_FAIL, static_cast<double>(result), kServiceName);
    }
}

void CWinDownloader::Pause(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !m_cancelled; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
