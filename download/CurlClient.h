#pragma once
// Fetches one file over HTTP(S) with libcurl into a path: resolves the final
// address after redirects (the "real URL") and the length with body-less
// requests, refuses files shorter than 1 MiB, downloads into a side file (the
// path + ".part") resuming from what it already holds, and on success moves
// it over the path. Progress goes to the owner's function at most once a
// second. The file's MD5 is computed while the bytes arrive (StreamHasher).
//
// Owner: one single-stream downloader; Start() and every callback run on the
// owner's worker thread, one transfer at a time. Cancel() may be called from
// any thread. A failed Start() leaves the side file for the next Start() to
// resume; destruction removes it.
#include "download/CurlHandles.h"
#include "download/DiscardBody.h"  // named with the client, kept reachable through it
#include "download/EngineSettings.h"
#include "download/ProgressThrottle.h"
#include "download/StreamHasher.h"
#include "platform/Curl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class File;
}

namespace download {
struct ProbeRequest;
class StagedFileWriter;
}  // namespace download

// Result codes of CurlClient::Start besides 0 and libcurl's positive codes.
inline constexpr int32_t kCurlClientSideFileError = -996;  // the side file could not be opened
inline constexpr int32_t kCurlClientNoHandle = -997;       // no easy handle could be created
inline constexpr int32_t kCurlClientTooShort = -998;       // no length of at least 1 MiB
inline constexpr int64_t kCurlClientMinLength = 1048576;

class CurlClient {
public:
    // (owner, speed in bytes per second, reserved = 0.0, percent)
    using ProgressFn = void (*)(void* owner, double speed, double reserved, double percent);

    // Does not touch the disk.
    CurlClient(std::wstring url, std::wstring path, void* owner, ProgressFn progressFn, EngineSettings settings = {});
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    [[nodiscard]] std::wstring GetFilePath(bool part) const;

    // Blocking probe-and-download; 0, a libcurl code, or -996/-997/-998.
    [[nodiscard]] int32_t Start();

    // Any thread: the running transfer ends with 42 at its next progress call,
    // and later Start() calls return 42 at once.
    void Cancel() { m_cancelled = true; }
    [[nodiscard]] bool cancelled() const { return m_cancelled; }

    [[nodiscard]] const std::string& realUrl() const { return m_realUrl; }
    [[nodiscard]] int64_t fileLength() const { return m_fileLength; }
    // MD5 of the file the last successful Start() moved to the path, hashed as
    // it arrived; empty when it is not known.
    [[nodiscard]] const std::string& downloadedDigest() const { return m_digest; }

    static int ProgressCallback(void* owner, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                curl_off_t ulnow);

    // Probes. Head returns the handle (successful or not) for the caller to
    // read and release with curl_easy_cleanup, or null.
    [[nodiscard]] CURL* Head(const std::string& url);
    [[nodiscard]] static std::string GetRealUrl(CURL* curl);
    // Lengths in bytes, -1 when unknown.
    [[nodiscard]] int64_t GetDownloadFileLength(CURL* curl);
    [[nodiscard]] int64_t GetDownloadFileLength_Str(const std::string& url);
    [[nodiscard]] std::string GetRealUrl_Str(const std::string& url);

private:
    static size_t WriteToSideFile(char* data, size_t size, size_t count, void* client);
    static int ProbeProgress(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    // A body-less request of this client: its guard options and cancellation.
    [[nodiscard]] download::ProbeRequest ProbeFor(const std::string& url);
    void ReportLengthFailure(long status);
    void Probe(const std::string& url);
    [[nodiscard]] int32_t Transfer(const std::wstring& sidePath, platform::File& side);

    std::wstring m_url;
    std::wstring m_path;
    void* m_owner;
    download::EasyHandle m_curl;  // of the running transfer
    ProgressFn m_progressFn;
    int64_t m_fileLength = -1;
    int64_t m_resumeOffset = -1;
    download::ProgressThrottle m_throttle;
    std::atomic<bool> m_cancelled{false};
    std::string m_realUrl;

    EngineSettings m_settings;
    download::StreamHasher m_hasher;
    std::string m_digest;
    bool m_writeFailed = false;
    download::StagedFileWriter* m_writer = nullptr;  // valid during Transfer()
};
