/*
 * Start runs the whole fetch. Probe fills m_realUrl and m_fileLength, first with a handle probe
 * and then with the string probes. Transfer appends the body to the ".part" file while m_hasher
 * hashes it, and on success the side file replaces the path. The static write and progress
 * functions reach the client through the context pointer libcurl hands back. m_writer is set only
 * while curl_easy_perform runs, and m_cancelled is checked by every progress function. Probe
 * results stay across Start calls, so a later Start skips probing once both are good.
 */
#include "download/CurlClient.h"

#include "download/AddressProbe.h"
#include "download/CurlAddress.h"
#include "download/CurlCallback.h"
#include "download/CurlLog.h"
#include "download/CurlOptions.h"
#include "download/StagedFileWriter.h"
#include "download/TransferOptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "utils/Format.h"
#include "utils/Log.h"

CurlClient::CurlClient(std::wstring url, std::wstring path, void* owner, ProgressFn progressFn, EngineSettings settings)
    : m_url(std::move(url)),
      m_path(std::move(path)),
      m_owner(owner),
      m_progressFn(progressFn),
      m_settings(std::move(settings)) {}

CurlClient::~CurlClient() {
    // Only the side file is removed; a package already moved to m_path stays.
    m_cancelled = true;
    platform::DeleteFile(GetFilePath(true));
}

std::wstring CurlClient::GetFilePath(bool part) const { return part ? m_path + L".part" : m_path; }

int32_t CurlClient::Start() {
    UTILS_LOG(L"start download");
    // A cancelled client answers 42 without probing or touching the side file.
    if (m_cancelled) {
        DOWNLOAD_LOG_CURL_CODE(CURLE_ABORTED_BY_CALLBACK);
        UTILS_LOG(L"end download");
        return CURLE_ABORTED_BY_CALLBACK;
    }
    const std::wstring sidePath = GetFilePath(true);
    const std::string url = download::CurlAddress(m_url);

    int32_t result = 0;
    Probe(url);
    platform::File side;
    // A length of -1, or one under 1 MiB such as 500000 bytes, ends with -998 before any handle or
    // file is opened.
    if (m_fileLength < kCurlClientMinLength) {
        result = kCurlClientTooShort;
    } else if (m_curl = download::NewEasyHandle(); !m_curl) {
        result = kCurlClientNoHandle;
    } else if (!side.Open(sidePath, platform::File::Mode::Append)) {
        result = kCurlClientSideFileError;
    } else {
        result = Transfer(sidePath, side);
    }

    DOWNLOAD_LOG_CURL_CODE(result);
    // The handle is released and the side file closed before the move, so the file is no longer
    // held open when it is renamed.
    m_curl.reset();
    side.Close();

    if (result == 0) {
        // Deleted first so that a move that fails leaves no older package
        // where the caller looks for this one.
        platform::DeleteFile(m_path);
        if (!platform::MoveFileReplacing(sidePath, m_path)) {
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
    // Skips every request when an earlier Start already found both an address and a length of at
    // least 1 MiB.
    if (!m_realUrl.empty() && m_fileLength >= kCurlClientMinLength) return;
    if (const download::EasyHandle head{Head(url)}) {
        m_realUrl = GetRealUrl(head.get());
        m_fileLength = GetDownloadFileLength(head.get());
    } else {
        m_realUrl.clear();
        m_fileLength = GetDownloadFileLength(nullptr);
    }
    // The string probes run only when the handle probe left no address or too short a length.
    if (!m_realUrl.empty() && m_fileLength >= kCurlClientMinLength) return;
    m_realUrl = GetRealUrl_Str(url);
    // GetRealUrl_Str falls back to the address itself, so only an empty address skips the second
    // length query.
    if (!m_realUrl.empty()) m_fileLength = GetDownloadFileLength_Str(m_realUrl);
}

int32_t CurlClient::Transfer(const std::wstring& sidePath, platform::File& side) {
    CURL* curl = m_curl.get();
    download::HeaderList headers;
    headers.Append("Connection: keep-alive");
    // Asked for but not decoded: the body is kept exactly as it arrives.
    headers.Append("Accept-Encoding: gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // Keep-alive probes start after 10 idle seconds and repeat every 10 seconds.
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, 10L);

    download::CurlOptions options(curl);
    // The body is requested from the resolved address m_realUrl, not m_url, with this client as
    // the context of both functions.
    download::SetBodyOptions(options, m_realUrl,
                             {&CurlClient::WriteToSideFile, this, &CurlClient::ProgressCallback, this},
                             m_settings.stallSeconds, m_settings.caFile);

    // The resume point is the side file's current size. For example, 3 MiB saved asks libcurl to
    // start at byte 3145728.
    const int64_t saved = platform::FileSize(sidePath);
    m_resumeOffset = saved;
    if (m_resumeOffset > 0) options.Set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_resumeOffset));
    // The digest follows the side file: after a failed or foreign write, hash
    // what is saved again before new bytes arrive.
    if (m_hasher.Wait() != saved) {
        m_hasher.Reset();
        m_hasher.HashFilePrefix(sidePath, saved);
    }

    // This is the code of the first option that failed, and no request is sent then.
    int32_t result = options.result();
    if (result == CURLE_OK) {
        download::StagedFileWriter writer(side, &m_hasher);
        // m_writer points at this local writer only during the perform. Afterwards it is null, so
        // a stray write call returns 0.
        m_writer = &writer;
        m_writeFailed = false;
        result = curl_easy_perform(curl);
        // Bytes received before a failure are sound: keep them for the resume.
        if (!writer.Flush() && result == CURLE_OK) result = CURLE_WRITE_ERROR;
        m_writer = nullptr;
    }

    m_digest.clear();
    if (result == CURLE_OK) {
        const int64_t size = platform::FileSize(sidePath);
        const int64_t hashed = m_hasher.Wait();
        std::string digest = m_hasher.Finish();
        // The digest is kept only when the hashed byte count equals the file size; otherwise
        // downloadedDigest() stays empty.
        if (hashed == size) m_digest = std::move(digest);
    }
    return result;
}

size_t CurlClient::WriteToSideFile(char* data, size_t size, size_t count, void* context) {
    return download::CurlCallback(size_t{0}, [&]() -> size_t {
        auto* client = static_cast<CurlClient*>(context);
        const size_t bytes = size * count;
        // After one failed Append, every later call also returns 0.
        if (!client->m_writer || client->m_writeFailed) return 0;
        if (!client->m_writer->Append(data, bytes)) {
            client->m_writeFailed = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        return bytes;
    });
}

int CurlClient::ProgressCallback(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    return download::CurlCallback(1, [&] {
        auto* client = static_cast<CurlClient*>(owner);
        // Answering 1 makes libcurl end the transfer with code 42.
        if (client->m_cancelled) return 1;
        // Between throttle ticks nothing is reported.
        if (!client->m_throttle.Due()) return 0;

        curl_off_t bytesPerSecond = 0;
        double speed = 0.0;
        if (curl_easy_getinfo(client->m_curl.get(), CURLINFO_SPEED_DOWNLOAD_T, &bytesPerSecond) == CURLE_OK) {
            speed = static_cast<double>(bytesPerSecond);
        }
        double percent = 0.0;
        // With a known length the resumed bytes count too. For example, 2 MiB saved plus 1 MiB now
        // of a 4 MiB file gives 75%. Otherwise libcurl's totals for this request alone are used.
        if (client->m_fileLength > kCurlClientMinLength) {
            percent = (static_cast<double>(dlnow) + static_cast<double>(client->m_resumeOffset)) /
                      static_cast<double>(client->m_fileLength) * 100.0;
        } else {
            if (dlnow <= 0 || dltotal <= 0) return 0;
            percent = static_cast<double>(dlnow) * 100.0 / static_cast<double>(dltotal);
        }
        // A zero percent is never passed to the owner.
        if (percent == 0.0) return 0;
        if (client->m_progressFn) client->m_progressFn(client->m_owner, speed, 0.0, percent);
        if (dltotal != 0) {
            // Sizes are logged in whole MiB and the speed in KiB per second.
            UTILS_LOG_PLAIN(L" %dM %dM   progress:%f%%  speed:%f \n", static_cast<int>(dlnow / 1048576),
                            static_cast<int>(dltotal / 1048576), static_cast<double>(static_cast<float>(percent)),
                            static_cast<double>(static_cast<float>(speed / 1024.0)));
        }
        return 0;
    });
}

int CurlClient::ProbeProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Probes report no progress; they only stop on cancellation.
    return static_cast<CurlClient*>(context)->m_cancelled ? 1 : 0;
}

download::ProbeRequest CurlClient::ProbeFor(const std::string& url) {
    return {.url = url,
            .stallSeconds = m_settings.stallSeconds,
            .caFile = m_settings.caFile,
            .progress = &CurlClient::ProbeProgress,
            .progressData = this};
}

CURL* CurlClient::Head(const std::string& url) {
    download::AddressProbe probe(ProbeFor(url));
    if (!probe.HasHandle()) return nullptr;
    if (probe.Sent() && probe.result() != CURLE_OK) DOWNLOAD_LOG_CURL_CODE(probe.result());
    DOWNLOAD_LOG_CURL_CODE(probe.result());
    // The probe gives up ownership, so the handle outlives it; Probe wraps it in an EasyHandle.
    return probe.TakeHandle().release();
}

std::string CurlClient::GetRealUrl(CURL* curl) { return download::ReadAnswer(curl).finalUrl; }

void CurlClient::ReportLengthFailure(long status) {
    std::wstring reason = Utils::FormatString(L"1.获取文件大小的状态码为=%ld；", status);
    // The reason is cut to at most 199 characters.
    if (reason.size() > 199) reason.resize(199);
    if (m_settings.reportTask) m_settings.reportTask(L"下载失败原因", 0.0, reason, {{L"AB", L"IN"}});
}

int64_t CurlClient::GetDownloadFileLength(CURL* curl) {
    const download::ProbeAnswer answer = download::ReadAnswer(curl);
    DOWNLOAD_LOG_CURL_CODE(answer.lengthCode);
    // Only a good status yields the length; any other status is reported and gives -1.
    if (answer.StatusGood()) return answer.length;
    ReportLengthFailure(answer.status);
    return -1;
}

int64_t CurlClient::GetDownloadFileLength_Str(const std::string& url) {
    download::ProbeRequest request = ProbeFor(url);
    // For this request only, redirects are not followed and header lines arrive through the write
    // function.
    request.followRedirects = false;
    request.headersInBody = true;
    download::AddressProbe probe(request);
    if (!probe.HasHandle()) {
        DOWNLOAD_LOG_CURL_CODE(CURLE_OK);
        return -1;
    }
    if (!probe.Sent()) {
        DOWNLOAD_LOG_CURL_CODE(probe.result());
        return -1;
    }
    // The transfer's own result is not looked at: the status tells.
    const download::ProbeAnswer answer = probe.Answer();
    // 400 counts as good here, unlike the handle variant.
    if (!answer.StatusGood(400)) ReportLengthFailure(answer.status);
    DOWNLOAD_LOG_CURL_CODE(answer.statusCode);
    // Unlike the handle variant, this returns the answer's length even after reporting a bad
    // status.
    return answer.length;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
    std::string result;
    download::AddressProbe probe(ProbeFor(url));
    if (probe.Sent()) {
        if (probe.result() != CURLE_OK) {
            DOWNLOAD_LOG_CURL_CODE(probe.result());
        } else {
            result = probe.Answer().finalUrl;
        }
    }
    // Any failure, or an empty final address, falls back to the address given.
    return result.empty() ? url : result;
}
