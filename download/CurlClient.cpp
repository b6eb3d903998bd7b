#include "download/CurlClient.h"

#include "download/StagedFileWriter.h"
#include "download/TransferOptions.h"
#include "platform/FileSystem.h"
#include "utils/Convert.h"
#include "utils/Format.h"
#include "utils/Log.h"

#include <ctime>

namespace {

const wchar_t kFileUrlPrefix[] = L"file:///";

bool IsFileUrl(const std::wstring& url) { return url.rfind(kFileUrlPrefix, 0) == 0; }

std::wstring CurlText(CURLcode code) { return Utils::ToWide(curl_easy_strerror(code), Utils::CP_ANSI); }

}  // namespace

// A macro so that the trace line names the calling function.
#define LogCurlResult(code)                                                           \
    do {                                                                              \
        const int logged = (code);                                                    \
        const std::wstring loggedText = CurlText(static_cast<CURLcode>(logged));      \
        UTILS_LOG(L"error:%d:%s", logged, loggedText.c_str());                        \
    } while (0)

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

CurlClient::CurlClient(std::wstring url, std::wstring path, void* owner, ProgressFn progressFn,
                       EngineSettings settings)
    : m_url(std::move(url)),
      m_path(std::move(path)),
      m_owner(owner),
      m_progressFn(progressFn),
      m_settings(std::move(settings)) {}

CurlClient::~CurlClient() {
    m_cancelled = true;
    platform::DeleteFile(GetFilePath(true));
}

std::wstring CurlClient::GetFilePath(bool part) const { return part ? m_path + L".part" : m_path; }

int32_t CurlClient::Start() {
    UTILS_LOG(L"start download");
    if (m_cancelled) {
        LogCurlResult(CURLE_ABORTED_BY_CALLBACK);
        UTILS_LOG(L"end download");
        return CURLE_ABORTED_BY_CALLBACK;
    }
    const std::string sidePath = Utils::ToNarrow(GetFilePath(true), Utils::CP_ANSI);
    const std::string url = Utils::ToNarrow(m_url, IsFileUrl(m_url) ? Utils::CP_ANSI : Utils::CP_UTF8_);

    int32_t result = 0;
    Probe(url);
    std::FILE* side = nullptr;
    if (m_fileLength < kCurlClientMinLength) {
        result = kCurlClientTooShort;
    } else if (!(m_curl = curl_easy_init())) {
        result = kCurlClientNoHandle;
    } else if (!(side = std::fopen(sidePath.c_str(), "ab+"))) {
        result = kCurlClientSideFileError;
    } else {
        result = Transfer(sidePath, side);
    }

    LogCurlResult(result);
    curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    if (side) std::fclose(side);

    if (result == 0) {
        platform::DeleteFile(m_path);
        if (std::rename(sidePath.c_str(), Utils::ToNarrow(m_path, Utils::CP_ANSI).c_str()) != 0) {
            // Not reported as success: the package is not where the caller looks.
            UTILS_LOG(L"rename of the side file failed");
            m_digest.clear();
            result = CURLE_WRITE_ERROR;
        }
    }
    UTILS_LOG(L"end download");
    return result;
}

void CurlClient::Probe(const std::string& url) {
    if (!m_realUrl.empty() && m_fileLength >= kCurlClientMinLength) return;
    if (CURL* head = Head(url)) {
        m_realUrl = GetRealUrl(head);
        m_fileLength = GetDownloadFileLength(head);
        curl_easy_cleanup(head);
    } else {
        m_realUrl.clear();
        m_fileLength = GetDownloadFileLength(nullptr);
    }
    if (!m_realUrl.empty() && m_fileLength >= kCurlClientMinLength) return;
    m_realUrl = GetRealUrl_Str(url);
    if (!m_realUrl.empty()) m_fileLength = GetDownloadFileLength_Str(m_realUrl);
}

int32_t CurlClient::Transfer(const std::string& sidePath, std::FILE* side) {
    // We stage writes ourselves (StagedFileWriter); a second buffer in stdio
    // would only copy the bytes once more.
    std::setvbuf(side, nullptr, _IONBF, 0);

    curl_slist* headers = curl_slist_append(nullptr, "Connection: keep-alive");
    headers = curl_slist_append(headers, "Accept-Encoding: gzip, deflate");
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(m_curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(m_curl, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 0L);

    int rc = CURLE_OK;
    rc |= curl_easy_setopt(m_curl, CURLOPT_URL, m_realUrl.c_str());
    rc |= curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    rc |= curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlClient::WriteToSideFile);
    rc |= curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    rc |= curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    rc |= curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlClient::ProgressCallback);
    rc |= curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    rc |= curl_easy_setopt(m_curl, CURLOPT_FAILONERROR, 1L);
    rc |= curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 60L);
    rc |= download::SetGuardOptions(m_curl, m_settings.stallSeconds);

    const int64_t saved = platform::FileSize(GetFilePath(true));
    m_resumeOffset = saved;
    if (static_cast<double>(m_resumeOffset) > 1e-10) {
        rc |= curl_easy_setopt(m_curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_resumeOffset));
    }
    // The digest follows the side file: after a failed or foreign write, hash
    // what is saved again before new bytes arrive.
    if (m_hasher.Wait() != saved) {
        m_hasher.Reset();
        m_hasher.HashFilePrefix(sidePath, saved);
    }

    int32_t result = rc;
    if (rc == CURLE_OK) {
        download::StagedFileWriter writer(side, &m_hasher);
        m_writer = &writer;
        m_writeFailed = false;
        result = curl_easy_perform(m_curl);
        // Bytes received before a failure are sound: keep them for the resume.
        if (!writer.Flush() && result == CURLE_OK) result = CURLE_WRITE_ERROR;
        m_writer = nullptr;
    }
    curl_slist_free_all(headers);

    m_digest.clear();
    if (result == CURLE_OK) {
        const int64_t size = platform::FileSize(GetFilePath(true));
        const int64_t hashed = m_hasher.Wait();
        std::string digest = m_hasher.Finish();
        if (hashed == size) m_digest = std::move(digest);
    }
    return result;
}

size_t CurlClient::WriteToSideFile(char* data, size_t size, size_t count, void* context) {
    auto* client = static_cast<CurlClient*>(context);
    const size_t bytes = size * count;
    if (!client->m_writer || client->m_writeFailed) return 0;
    if (!client->m_writer->Append(data, bytes)) {
        client->m_writeFailed = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    return bytes;
}

int CurlClient::ProgressCallback(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* client = static_cast<CurlClient*>(owner);
    if (client->m_cancelled) return 1;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (now <= client->m_lastProgressTime) return 0;
    client->m_lastProgressTime = now;

    curl_off_t bytesPerSecond = 0;
    double speed = 0.0;
    if (curl_easy_getinfo(client->m_curl, CURLINFO_SPEED_DOWNLOAD_T, &bytesPerSecond) == CURLE_OK) {
        speed = static_cast<double>(bytesPerSecond);
    }
    double percent = 0.0;
    if (client->m_fileLength > kCurlClientMinLength) {
        percent = (static_cast<double>(dlnow) + static_cast<double>(client->m_resumeOffset)) / client->m_fileLength *
                  100.0;
    } else {
        if (dlnow <= 0 || dltotal <= 0) return 0;
        percent = static_cast<double>(dlnow) * 100.0 / static_cast<double>(dltotal);
    }
    if (percent == 0.0) return 0;
    if (client->m_progressFn) client->m_progressFn(client->m_owner, speed, 0.0, percent);
    if (dltotal != 0) {
        UTILS_LOG_PLAIN(L" %dM %dM   progress:%f%%  speed:%f \n", static_cast<int>(dlnow / 1048576),
                        static_cast<int>(dltotal / 1048576), static_cast<double>(static_cast<float>(percent)),
                        static_cast<double>(static_cast<float>(speed / 1024.0)));
    }
    return 0;
}

int CurlClient::ProbeProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlClient*>(context)->m_cancelled ? 1 : 0;
}

CURLcode CurlClient::SetCommonOptions(CURL* curl) {
    int rc = download::SetGuardOptions(curl, m_settings.stallSeconds);
    rc |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlClient::ProbeProgress);
    rc |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    return static_cast<CURLcode>(rc);
}

CURLcode CurlClient::SetHeadOptions(CURL* curl, const std::string& url) {
    int rc = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    rc |= curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    rc |= curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    rc |= SetCommonOptions(curl);
    return static_cast<CURLcode>(rc);
}

CURL* CurlClient::Head(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    int rc = SetHeadOptions(curl, url);
    if (rc == CURLE_OK) {
        rc = curl_easy_perform(curl);
        if (rc != CURLE_OK) LogCurlResult(rc);
    }
    LogCurlResult(rc);
    return curl;
}

std::string CurlClient::GetRealUrl(CURL* curl) {
    char* effective = nullptr;
    if (!curl || curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective) return {};
    return effective;
}

void CurlClient::ReportLengthFailure(long status) {
    std::wstring reason = Utils::FormatString(L"1.获取文件大小的状态码为=%ld；", status);
    if (reason.size() > 199) reason.resize(199);
    if (m_settings.reportTask) m_settings.reportTask(L"下载失败原因", 0.0, reason, {{L"AB", L"IN"}});
}

double CurlClient::GetDownloadFileLength(CURL* curl) {
    double length = -1.0;
    curl_off_t contentLength = -1;
    const CURLcode lengthCode =
        curl ? curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength) : CURLE_BAD_FUNCTION_ARGUMENT;
    if (lengthCode == CURLE_OK) length = static_cast<double>(contentLength);
    LogCurlResult(lengthCode);
    long status = 0;
    const CURLcode statusCode =
        curl ? curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) : CURLE_BAD_FUNCTION_ARGUMENT;
    if (statusCode == CURLE_OK && status >= 200 && status <= 399) return length;
    ReportLengthFailure(status);
    return -1.0;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
    double length = -1.0;
    CURL* curl = curl_easy_init();
    if (!curl) {
        LogCurlResult(CURLE_OK);
        return length;
    }
    int rc = CURLE_OK;
    rc |= curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    rc |= curl_easy_setopt(curl, CURLOPT_HEADER, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    rc |= curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    rc |= SetCommonOptions(curl);
    if (rc == CURLE_OK) {
        (void)curl_easy_perform(curl);
        curl_off_t contentLength = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength) == CURLE_OK) {
            length = static_cast<double>(contentLength);
        }
        long status = 0;
        rc = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // 400 counts as good here, unlike the handle variant.
        if (rc != CURLE_OK || status < 200 || status > 400) ReportLengthFailure(status);
    }
    LogCurlResult(rc);
    curl_easy_cleanup(curl);
    return length;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
    std::string result;
    if (CURL* curl = curl_easy_init()) {
        if (SetHeadOptions(curl, url) == CURLE_OK) {
            const CURLcode rc = curl_easy_perform(curl);
            if (rc != CURLE_OK) {
                LogCurlResult(rc);
            } else {
                result = GetRealUrl(curl);
            }
        }
        curl_easy_cleanup(curl);
    }
    return result.empty() ? url : result;
}
