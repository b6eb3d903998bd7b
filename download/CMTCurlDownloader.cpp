#include "download/CMTCurlDownloader.h"

#include "download/CurlClient.h"
#include "download/StagedFileWriter.h"
#include "download/TransferOptions.h"
#include "platform/FileSystem.h"
#include "utils/Convert.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/Url.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

const wchar_t kLibCurl[] = L"LibCurl";
constexpr int32_t kPartFileError = -2;
constexpr long kRangeStallSeconds = 5;

bool IsFileUrl(const std::wstring& url) { return url.rfind(L"file:///", 0) == 0; }

}  // namespace

// A macro so that the trace line names the calling function.
#define LogCurlError(code)                                                                              \
    do {                                                                                                \
        const CURLcode logged = (code);                                                                 \
        const std::wstring loggedText = Utils::ToWide(curl_easy_strerror(logged), Utils::CP_ANSI);      \
        UTILS_LOG(L"error:%d:%s", static_cast<int>(logged), loggedText.c_str());                        \
    } while (0)

CMTCurlDownloader::CMTCurlDownloader(StageCallback callback, std::wstring url, std::wstring path,
                                     EngineSettings settings)
    : m_callback(std::move(callback)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_settings(std::move(settings)) {
    platform::DeleteFile(m_path);
    DeletePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader() {
    m_cancelled = true;
    {
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_closing = true;
    }
    m_threads.JoinAll();
    // A start task that ended early may have left range threads or nodes.
    for (auto& thread : m_rangeThreads) thread->Join();
    m_rangeThreads.clear();
    FreeNodes();
}

void CMTCurlDownloader::Start() {
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_closing) return;
    m_threads.JoinAllButCurrent();
    auto thread = std::make_unique<Utils::Thread>(this, L"ABDEF", &CMTCurlDownloader::Start_Down);
    if (!m_threads.StartAndKeep(std::move(thread))) UTILS_LOG(L"the download task could not be started");
}

std::string CMTCurlDownloader::lastDigest() const {
    std::lock_guard<std::mutex> lock(m_digestMutex);
    return m_lastDigest;
}

std::wstring CMTCurlDownloader::PartPath(int index) const { return m_path + L"_" + std::to_wstring(index); }

void CMTCurlDownloader::DeletePartFiles() {
    platform::DeleteFile(PartPath(0));
    platform::DeleteFile(PartPath(1));
}

void CMTCurlDownloader::Pause(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !m_cancelled; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

uint32_t CMTCurlDownloader::Start_Down(void* downloader) {
    static_cast<CMTCurlDownloader*>(downloader)->StartDown();
    return 0;
}

void CMTCurlDownloader::StartDown() {
    m_callback(DL_CODE_START, 1.0, L"");
    UTILS_LOG(L"start download");
    const std::string url = Utils::ToNarrow(m_url, IsFileUrl(m_url) ? Utils::CP_ANSI : Utils::CP_UTF8_);

    platform::DeleteFile(m_path);
    double lastPercent = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lastPercent = m_lastPercent;
    }
    // Part files are resumed only when the earlier run had reported progress.
    if (lastPercent == 0.0) DeletePartFiles();

    if (m_realUrl.empty() || m_fileLength < 256) {
        if (!getRealDownloadUrl(url)) {
            m_callback(DL_CODE_FAIL, 0.0, kLibCurl);
            return;
        }
    }

    int64_t parts = m_fileLength / kRangeUnit;
    if (parts == 0) parts = 1;
    if (parts > 2) parts = 2;
    const int64_t rangeSize = m_fileLength / parts;

    m_hasher.Reset();
    int64_t offset = 0;
    for (int i = 0; i < parts; ++i) {
        auto node = std::make_unique<DownloadPartNode>();
        node->m_index = i;
        node->m_partPath = Utils::ToNarrow(PartPath(i), Utils::CP_ANSI);
        int64_t existing = platform::FileSize(PartPath(i));
        if (existing < 0) existing = 0;
        node->m_downloaded = existing;
        node->m_first = offset;
        node->m_next = offset + existing;
        offset += (i == parts - 1) ? m_fileLength - offset : rangeSize;
        node->m_last = offset - 1;
        node->m_curl = curl_easy_init();
        node->m_url = m_realUrl;
        if (node->m_next > node->m_last) {
            node->m_state = 0;
        } else {
            node->m_state = -1;
            node->m_file = std::fopen(node->m_partPath.c_str(), "ab+");
            if (!node->m_file) {
                node->m_state = kPartFileError;
            } else {
                std::setvbuf(node->m_file, nullptr, _IONBF, 0);  // writes are staged by us
            }
        }
        if (i == 0) m_hasher.HashFilePrefix(node->m_partPath, existing);
        m_nodes.push_back(std::move(node));
    }

    for (auto& node : m_nodes) {
        if (node->m_state != -1 || m_cancelled) continue;
        DownloadPartNode* raw = node.get();
        auto thread = std::make_unique<Utils::Thread>(
            raw, L"", [this, raw](void*) { return downloadThreadFun(this, raw); });
        ++m_running;
        if (!thread->Start()) {
            --m_running;
            node->m_state = kPartFileError;
            continue;
        }
        m_rangeThreads.push_back(std::move(thread));
        Pause(100);
    }

    auto waiting = std::make_unique<Utils::Thread>(this, L"", &CMTCurlDownloader::waitForFinishThreadFun);
    if (!m_threads.StartAndKeep(std::move(waiting))) WaitForFinish();
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
    m_realUrl.clear();
    m_expectedMd5.clear();
    m_fileLength = 0;
    if (!m_settings.curlReady) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;

    curl_slist* headers = curl_slist_append(nullptr, "Connection: keep-alive");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    int rc = CURLE_OK;
    rc |= curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    rc |= curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    rc |= curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    rc |= download::SetGuardOptions(curl, m_settings.stallSeconds);
    rc |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CMTCurlDownloader::CancelProgress);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (rc != CURLE_OK || curl_easy_perform(curl) != CURLE_OK) {
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        return false;
    }

    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective) {
        m_realUrl = effective;
        const std::wstring wide = Utils::ToWide(m_realUrl, Utils::CP_UTF8_);
        UTILS_LOG(L"Download File real url %s", wide.c_str());
        m_expectedMd5 = Utils::UrlParentSegment(m_realUrl);
    }
    curl_off_t length = -1;
    long status = 0;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
        m_fileLength = static_cast<int64_t>(length);
        UTILS_LOG(L"Download File Length %lld", static_cast<long long>(length));
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return !m_realUrl.empty() && m_fileLength > 255;
}

uint32_t CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* node) {
    int budget = 12;
    int32_t result = downloadExe(self, node);
    while (result != 0 && !self->m_cancelled) {
        // Unlike the single-stream downloader, the budget is tested before it is reduced.
        if (budget <= 0) break;
        budget -= (result == CURLE_PARTIAL_FILE) ? 1 : 2;
        UTILS_LOG(L"CurlDownLoader Code=%d", result);
        self->Pause(400);
        if (self->m_cancelled) break;
        result = downloadExe(self, node);
    }
    if (node->m_file) {
        std::fclose(node->m_file);
        node->m_file = nullptr;
    }
    --self->m_running;
    return 0;
}

int32_t CMTCurlDownloader::downloadExe(CMTCurlDownloader* self, DownloadPartNode* node) {
    if (!node->m_file) {
        node->m_state = kPartFileError;
        return node->m_state;
    }
    // Start from what the part file really holds: a failed write may have
    // left less than was counted.
    int64_t saved = platform::FileSize(self->PartPath(node->m_index));
    if (saved < 0) saved = 0;
    node->m_next = node->m_first + saved;
    node->m_downloaded = saved;
    if (node->m_index == 0 && self->m_hasher.Wait() != saved) {
        self->m_hasher.Reset();
        self->m_hasher.HashFilePrefix(node->m_partPath, saved);
    }
    if (node->m_next > node->m_last) {
        node->m_state = 0;
        std::fclose(node->m_file);
        node->m_file = nullptr;
        return 0;
    }

    char range[64];
    std::snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(node->m_next),
                  static_cast<long long>(node->m_last));
    CURL* curl = node->m_curl;
    int rc = CURLE_OK;
    rc |= curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_URL, node->m_url.c_str());
    rc |= curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    rc |= curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CMTCurlDownloader::WriteRange);
    rc |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, node);
    rc |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CMTCurlDownloader::RangeProgress);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, self);
    rc |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    rc |= download::SetGuardOptions(curl, kRangeStallSeconds);
    rc |= curl_easy_setopt(curl, CURLOPT_RANGE, range);
    if (rc != CURLE_OK) {
        curl_easy_reset(curl);
        node->m_state = rc;
        return rc;
    }

    int32_t result = 0;
    {
        download::StagedFileWriter writer(node->m_file, node->m_index == 0 ? &self->m_hasher : nullptr);
        node->m_writer = &writer;
        node->m_writeFailed = false;
        result = curl_easy_perform(curl);
        if (!writer.Flush() && result == CURLE_OK) result = CURLE_WRITE_ERROR;
        node->m_writer = nullptr;
    }
    // The write function refuses bytes past the range; a server that ignores
    // the range therefore ends with a write error once the range is full.
    if (result == CURLE_WRITE_ERROR && !node->m_writeFailed && node->m_next > node->m_last) result = CURLE_OK;
    if (result != CURLE_OK) {
        LogCurlError(static_cast<CURLcode>(result));
    } else {
        UTILS_LOG(L"curl_easy_cleanup");
    }
    curl_easy_reset(curl);
    if (result == CURLE_OK) {
        std::fclose(node->m_file);
        node->m_file = nullptr;
    }
    node->m_state = result;
    return result;
}

size_t CMTCurlDownloader::WriteRange(char* data, size_t size, size_t count, void* context) {
    auto* node = static_cast<DownloadPartNode*>(context);
    if (!node->m_file || !node->m_writer || node->m_next > node->m_last) return 0;
    const int64_t left = node->m_last - node->m_next + 1;
    const int64_t offered = static_cast<int64_t>(size * count);
    const size_t take = static_cast<size_t>(offered < left ? offered : left);
    if (!node->m_writer->Append(data, take)) {
        node->m_writeFailed = true;
        return 0;
    }
    node->m_next += static_cast<int64_t>(take);
    node->m_downloaded += static_cast<int64_t>(take);
    return take;
}

int CMTCurlDownloader::RangeProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<CMTCurlDownloader*>(context);
    if (self->m_cancelled) return 1;  // destruction: end the range now
    std::lock_guard<std::mutex> lock(self->m_mutex);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (now <= self->m_lastProgressTime) return 0;
    self->m_lastProgressTime = now;
    double percent = 0.0;
    if (self->m_fileLength >= 256) {
        for (const auto& node : self->m_nodes) {
            const int64_t held = node->m_downloaded;
            if (held > 0) percent += static_cast<double>(held) * 100.0 / static_cast<double>(self->m_fileLength);
        }
        if (!self->m_nodes.empty() && percent > 100.0) return 0;
    }
    if (percent - self->m_lastPercent < 1.0) return 0;
    self->m_lastPercent = percent;
    self->m_callback(DL_CODE_PROGRESS, percent / 100.0, L"");
    return 0;
}

int CMTCurlDownloader::CancelProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CMTCurlDownloader*>(context)->m_cancelled ? 1 : 0;
}

uint32_t CMTCurlDownloader::waitForFinishThreadFun(void* downloader) {
    static_cast<CMTCurlDownloader*>(downloader)->WaitForFinish();
    return 0;
}

void CMTCurlDownloader::WaitForFinish() {
    // Joining the range threads is the exact form of waiting for m_running to
    // reach 0, and leaves no thread behind.
    for (auto& thread : m_rangeThreads) thread->Join();
    m_rangeThreads.clear();
    if (m_cancelled) {
        FreeNodes();
        return;
    }

    int32_t firstFailure = 0;
    bool complete = true;
    for (const auto& node : m_nodes) {
        if (node->m_state != 0) {
            if (complete) firstFailure = node->m_state;
            complete = false;
        }
    }

    if (complete) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastPercent = 0.0;
        }
        if (JoinParts()) {
            DeletePartFiles();
            if (m_expectedMd5.size() == 32) {
                const int64_t size = platform::FileSize(m_path);
                const int64_t hashed = m_hasher.Wait();
                std::string digest = m_hasher.Finish();
                if (hashed != size) digest = Utils::FileMD5(Utils::ToNarrow(m_path, Utils::CP_ANSI));
                {
                    std::lock_guard<std::mutex> lock(m_digestMutex);
                    m_lastDigest = digest;
                }
                if (digest.size() == 32 && digest != m_expectedMd5) {
                    m_callback(DL_CODE_ERROR, 0.0, L"mtcurl文件md5校验失败");
                    platform::DeleteFile(m_path);
                    FreeNodes();
                    if (m_md5RetryUsed) {
                        UTILS_LOG(L"finish recv, md5 chaek failed and retry failed.");
                        m_callback(DL_CODE_FAIL, 0.0, kLibCurl);
                    } else {
                        m_md5RetryUsed = true;
                        UTILS_LOG(L"finish recv, md5 chaek failed retry once.");
                        m_callback(DL_CODE_RETRY, 0.0, kLibCurl);
                    }
                    return;
                }
            } else {
                m_callback(DL_CODE_ERROR, 0.0, L"mtcurl获取url-md5失败");
            }
            UTILS_LOG(L"finish recv");
            FreeNodes();
            m_callback(DL_CODE_SUCCESS, 0.0, kLibCurl);
            return;
        }
        // Joining failed: reported like a failed range; nothing half-joined
        // stays at the package path.
        platform::DeleteFile(m_path);
        firstFailure = kPartFileError;
    }

    FreeNodes();
    double lastPercent = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lastPercent = m_lastPercent;
    }
    if (lastPercent == 0.0) DeletePartFiles();
    if (m_md5RetryUsed) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastPercent = 0.0;
        }
        m_callback(DL_CODE_FAIL, static_cast<double>(firstFailure), kLibCurl);
    } else {
        m_md5RetryUsed = true;
        m_callback(DL_CODE_RETRY, static_cast<double>(firstFailure), kLibCurl);
    }
}

bool CMTCurlDownloader::JoinParts() {
    const std::string first = Utils::ToNarrow(PartPath(0), Utils::CP_ANSI);
    std::FILE* joined = std::fopen(first.c_str(), "ab+");
    if (!joined) return false;
    std::setvbuf(joined, nullptr, _IONBF, 0);

    // The digest of part 0 was taken while it arrived; take it again if it
    // does not cover the file exactly.
    const int64_t firstSize = platform::FileSize(PartPath(0));
    if (m_hasher.Wait() != firstSize) {
        m_hasher.Reset();
        m_hasher.HashFilePrefix(first, firstSize);
    }

    bool ok = true;
    for (size_t i = 1; i < m_nodes.size() && ok; ++i) {
        std::FILE* part = std::fopen(m_nodes[i]->m_partPath.c_str(), "rb");
        if (!part) {
            ok = false;
            break;
        }
        for (;;) {
            download::StreamHasher::Block block = m_hasher.Acquire();
            block.size = std::fread(block.data.get(), 1, download::StreamHasher::kBlockSize, part);
            if (block.size == 0) {
                ok = !std::ferror(part);
                m_hasher.Release(std::move(block));
                break;
            }
            if (std::fwrite(block.data.get(), 1, block.size, joined) != block.size) {
                ok = false;
                m_hasher.Release(std::move(block));
                break;
            }
            m_hasher.Submit(std::move(block));
        }
        std::fclose(part);
        const std::wstring wide = Utils::ToWide(m_nodes[i]->m_partPath, Utils::CP_ANSI);
        UTILS_LOG(L"partPath::%s", wide.c_str());
    }
    if (std::fclose(joined) != 0) ok = false;
    if (!ok) return false;
    platform::DeleteFile(m_path);
    return std::rename(first.c_str(), Utils::ToNarrow(m_path, Utils::CP_ANSI).c_str()) == 0;
}

void CMTCurlDownloader::FreeNodes() {
    for (auto& node : m_nodes) {
        if (node->m_curl) curl_easy_cleanup(node->m_curl);
        if (node->m_file) std::fclose(node->m_file);
    }
    m_nodes.clear();
}
