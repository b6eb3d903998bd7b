#pragma once
// The multi-part downloader (download type 3): fetches the package in up to
// two byte ranges at once, each on a thread and libcurl handle of its own,
// into part files beside the package path (path + "_0", "_1"). A waiting
// thread joins the parts into the package file, checks its MD5 against the
// final address's last folder and reports. The first failed range or digest
// mismatch asks the owner for one more run (1005); the second is final (1004).
// Range 0 is hashed while it arrives and range 1 while it is joined.
//
// A server that cannot split the file (it answers a range request with the
// whole file, or with another range than the one asked for) never has bytes
// written where they do not belong: range 0 takes a whole-file answer and
// the run continues as one stream from it, while every other range stops at
// once (code 33); later runs then ask for one range.
//
// Owner: the orchestrator, through CDownloader. Threads: the start task, one
// thread per pending range and the waiting thread, all workers of one
// StageTask: the waiting thread joins the start task and the range threads
// before it looks at the ranges, and destruction cancels every transfer and
// joins them all. A cancelled run ends without further events. Events come
// from the start task (1001, early 1004), the range threads (1002) and the
// waiting thread (1003-1006).
#include "download/CDownloader.h"
#include "download/CurlHandles.h"
#include "download/DigestVerdict.h"
#include "download/EngineSettings.h"
#include "download/ProgressThrottle.h"
#include "download/RangeAnswer.h"
#include "download/RangeState.h"
#include "download/StageCallback.h"
#include "download/StageTask.h"
#include "download/StreamHasher.h"
#include "platform/Curl.h"
#include "platform/File.h"
#include "platform/Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace download {
class StagedFileWriter;
}

class CMTCurlDownloader : public CDownloader {
public:
    // Below this length the package is fetched as one range.
    static constexpr int64_t kRangeUnit = 10485760;

    struct DownloadPartNode {
        platform::File m_file;        // part file, appending; closed once the range is done
        int64_t m_next = 0;           // absolute offset of the next byte to fetch
        int64_t m_last = 0;           // absolute offset of the range's last byte
        download::EasyHandle m_curl;  // reused for every attempt of the range
        std::string m_url;            // the real URL
        std::wstring m_partPath;
        download::RangeState m_state = download::RangeState::ToFetch;
        std::atomic<int64_t> m_downloaded{0};  // bytes held for the range
        // Ours: libcurl's code when the last attempt failed, where the range
        // starts, which part it is, and the writer of the running attempt.
        int32_t m_curlCode = 0;
        int64_t m_first = 0;
        int m_index = 0;
        download::StagedFileWriter* m_writer = nullptr;
        bool m_writeFailed = false;
        // How the running attempt's answer was judged, by its first body bytes.
        CMTCurlDownloader* m_owner = nullptr;
        download::RangeAnswer m_answer;
        bool m_judged = false;
        download::RangeVerdict m_rangeVerdict;
        int64_t m_skip = 0;      // body bytes still to drop before the first one kept
        bool m_refused = false;  // the answer could not be placed: nothing was written
        bool m_noRetry = false;  // another attempt would get the same answer

        // Records how an attempt ended, 0 or libcurl's code, and returns it.
        int32_t Finish(int32_t curlCode) {
            m_state = curlCode == 0 ? download::RangeState::Done : download::RangeState::Failed;
            m_curlCode = curlCode;
            return curlCode;
        }
        // What the range is reported with (see download::RangeValue).
        [[nodiscard]] int32_t Value() const { return download::RangeValue(m_state, m_curlCode); }
    };

    // Deletes the package file and both part files.
    CMTCurlDownloader(StageCallback callback, std::wstring url, std::wstring path, EngineSettings settings = {});
    ~CMTCurlDownloader() override;
    CMTCurlDownloader(const CMTCurlDownloader&) = delete;
    CMTCurlDownloader& operator=(const CMTCurlDownloader&) = delete;

    void Start() override;

    static uint32_t Start_Down(void* downloader);
    [[nodiscard]] bool getRealDownloadUrl(const std::string& url);
    static uint32_t downloadThreadFun(CMTCurlDownloader* downloader, DownloadPartNode* node);
    [[nodiscard]] static int32_t downloadExe(CMTCurlDownloader* downloader, DownloadPartNode* node);
    static uint32_t waitForFinishThreadFun(void* downloader);

    // For tests, as in CCurlDownloader.
    [[nodiscard]] std::string lastDigest() const { return m_verdict.lastDigest(); }
    [[nodiscard]] int64_t fileLength() const { return m_fileLength; }

private:
    static size_t WriteRange(char* data, size_t size, size_t count, void* node);
    static size_t RangeHeader(char* data, size_t size, size_t count, void* node);
    // Decides from the answer's header lines what `node` keeps of its body;
    // false when nothing.
    bool JudgeAnswer(DownloadPartNode* node);
    static void LogVerdict(const DownloadPartNode& node);
    static int RangeProgress(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int CancelProgress(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    void StartDown();
    void WaitForFinish();
    // Appends parts 1.. to part 0, hashing them, and moves the result to the
    // package path; false when that fails.
    [[nodiscard]] bool JoinParts(size_t parts);
    [[nodiscard]] std::string JoinedDigest();
    void FreeNodes();
    void DeletePartFiles();
    [[nodiscard]] std::wstring PartPath(int index) const;

    std::vector<std::unique_ptr<DownloadPartNode>> m_nodes;
    StageCallback m_callback;
    std::wstring m_path;
    std::wstring m_url;
    std::string m_realUrl;
    int64_t m_fileLength = -1;
    std::string m_expectedMd5;
    platform::Mutex m_mutex;
    double m_lastPercent ZX_GUARDED_BY(m_mutex) = 0.0;
    download::ProgressThrottle m_throttle ZX_GUARDED_BY(m_mutex);
    // Range 0 took a whole-file answer: this run is one stream, the other
    // ranges are not fetched and not joined.
    std::atomic<bool> m_oneStream{false};
    // A server answer showed that the file cannot be split; kept for later runs.
    std::atomic<bool> m_cannotSplit{false};

    EngineSettings m_settings;
    download::StreamHasher m_hasher;    // fed by range 0, then by the join
    download::DigestVerdict m_verdict;  // its second chance is shared with failed ranges
    download::StageTask m_task;         // last member: joined before the others go
};
