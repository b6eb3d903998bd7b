/*
 * Downloads the package in at most two byte ranges, each into its own part file (the path plus
 * "_0" or "_1"), then joins them at the package path and checks the MD5 against the digest named
 * by the final address. StartDown() runs on the task's thread: it probes the final address and
 * length, splits the length into ranges, builds a DownloadPartNode per range, and spawns a thread
 * for each range still to fetch and then a waiter thread. The waiter joins every range thread,
 * joins the parts, and reports the result. Range 0 is hashed as it arrives and the other ranges
 * while they are joined, so the file is read again only when those hashes do not cover it. When a
 * server ignores ranges, range 0 can switch to one stream over the whole file, and the other
 * ranges then stop.
 */
#include "download/CMTCurlDownloader.h"

#include "download/AddressProbe.h"
#include "download/CurlAddress.h"
#include "download/CurlCallback.h"
#include "download/CurlLog.h"
#include "download/CurlOptions.h"
#include "download/RetryBudget.h"
#include "download/StagedFileWriter.h"
#include "download/TransferOptions.h"
#include "platform/FileSystem.h"
#include "utils/Convert.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/Url.h"

#include <cstdio>

namespace {

using download::RangeState;

const wchar_t kLibCurl[] = L"LibCurl";
// Range transfers use a stall limit of 5 seconds instead of the configured one.
constexpr long kRangeStallSeconds = 5;

// Unlike the single-stream downloader, a range tests its budget before paying.
constexpr download::RetryBudget kRangeBudget{12, 1, 2, download::RetryBudget::Test::BeforeCharge};
constexpr std::chrono::milliseconds kRetryPause{400};
constexpr std::chrono::milliseconds kRangeStartPause{100};

// A handle is reset after every attempt of its range, and made again by none.
void ResetForNextAttempt(CURL* curl) {
    // curl_easy_reset clears every option but keeps the handle's connections, so each attempt sets
    // all its options anew.
    if (curl) curl_easy_reset(curl);
}

}  // namespace

CMTCurlDownloader::CMTCurlDownloader(StageCallback callback, std::wstring url, std::wstring path,
                                     EngineSettings settings)
    : m_callback(std::move(callback)),
      m_path(std::move(path)),
      m_url(std::move(url)),
      m_settings(std::move(settings)),
      m_verdict(kLibCurl, L"mtcurl文件md5校验失败", L"mtcurl获取url-md5失败") {
    // Leftovers of an earlier run, both the package and the part files, are removed before any
    // range is resumed.
    platform::DeleteFile(m_path);
    DeletePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader() {
    // Cancelling first makes RangeProgress return 1, which ends running transfers, so Close() can
    // join the range threads.
    m_task.Cancel();
    m_task.Close();
    FreeNodes();  // a run cut short by the cancellation may have left them
}

void CMTCurlDownloader::Start() {
    if (!m_task.Start(L"ABDEF", [this] { Start_Down(this); })) UTILS_LOG(L"the download task could not be started");
}

// For example, "pkg.exe" with index 1 gives "pkg.exe_1".
std::wstring CMTCurlDownloader::PartPath(int index) const { return m_path + L"_" + std::to_wstring(index); }

void CMTCurlDownloader::DeletePartFiles() {
    // Only indexes 0 and 1 exist, because StartDown() makes at most two ranges.
    platform::DeleteFile(PartPath(0));
    platform::DeleteFile(PartPath(1));
}

uint32_t CMTCurlDownloader::Start_Down(void* downloader) {
    static_cast<CMTCurlDownloader*>(downloader)->StartDown();
    return 0;
}

void CMTCurlDownloader::StartDown() {
    m_callback(DL_CODE_START, 1.0, L"");
    UTILS_LOG(L"start download");
    const std::string url = download::CurlAddress(m_url);

    // The old package is removed so that a failed run never leaves it standing as this run's
    // result.
    platform::DeleteFile(m_path);
    double lastPercent = 0.0;
    {
        platform::MutexLock lock(m_mutex);
        lastPercent = m_lastPercent;
    }
    // Part files are resumed only when the earlier run had reported progress.
    if (lastPercent == 0.0) DeletePartFiles();

    // The probe is repeated when no final address is known or the known length is below 256 bytes.
    if (m_realUrl.empty() || m_fileLength < 256) {
        if (!getRealDownloadUrl(url)) {
            m_callback(DL_CODE_FAIL, 0.0, kLibCurl);
            return;
        }
    }

    // The length is split into one range per kRangeUnit, clamped to between 1 and 2. A file under
    // two units gets one range; a larger one gets two.
    int64_t parts = m_fileLength / kRangeUnit;
    if (parts == 0) parts = 1;
    if (parts > 2) parts = 2;
    // m_oneStream starts false on each run. m_cannotSplit is not cleared here, so a server once
    // found unable to split keeps this object at one range.
    m_oneStream = false;
    if (m_cannotSplit && parts > 1) {
        UTILS_LOG(L"the server cannot split the file: one range");
        parts = 1;
        // The second part file belonged to a split that no longer applies.
        platform::DeleteFile(PartPath(1));
    }
    // The last range takes the remainder. With 1001 bytes in two ranges, rangeSize is 500, so
    // range 0 is bytes 0-499 and range 1 is bytes 500-1000.
    const int64_t rangeSize = m_fileLength / parts;

    m_hasher.Reset();
    int64_t offset = 0;
    for (int i = 0; i < parts; ++i) {
        auto node = std::make_unique<DownloadPartNode>();
        node->m_index = i;
        node->m_owner = this;
        node->m_partPath = PartPath(i);
        int64_t existing = platform::FileSize(node->m_partPath);
        if (existing < 0) existing = 0;
        node->m_downloaded = existing;
        node->m_first = offset;
        // A range resumes after what its part file already holds. A 120-byte part file for range 1
        // above makes m_next 620.
        node->m_next = offset + existing;
        offset += (i == parts - 1) ? m_fileLength - offset : rangeSize;
        node->m_last = offset - 1;
        node->m_curl = download::NewEasyHandle();
        node->m_url = m_realUrl;
        // A part file that already covers its range needs no fetch.
        if (node->m_next > node->m_last) {
            node->m_state = RangeState::Done;
        } else {
            // Every write lands at the end of the part file, whatever was read.
            node->m_state = node->m_file.Open(node->m_partPath, platform::File::Mode::Append) ? RangeState::ToFetch
                                                                                              : RangeState::NoPartFile;
        }
        // Range 0's existing bytes are hashed now, so later bytes continue the same digest.
        if (i == 0) m_hasher.HashFilePrefix(node->m_partPath, existing);
        m_nodes.push_back(std::move(node));
    }

    for (auto& node : m_nodes) {
        // Finished or failed ranges are skipped, and spawning stops once the task is cancelled.
        if (node->m_state != RangeState::ToFetch || m_task.Cancelled()) continue;
        DownloadPartNode* raw = node.get();
        if (!m_task.Spawn(L"", [this, raw] { downloadThreadFun(this, raw); })) {
            // A range without a thread is marked as failed, so the waiter counts it.
            node->m_state = RangeState::NoPartFile;
            continue;
        }
        (void)m_task.Pause(kRangeStartPause);
    }

    // When no waiter thread can be spawned, the waiting runs on this thread instead.
    if (!m_task.Spawn(L"", [this] { waitForFinishThreadFun(this); })) WaitForFinish();
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
    // Cleared first, so a failed probe leaves nothing from an earlier one.
    m_realUrl.clear();
    m_expectedMd5.clear();
    m_fileLength = 0;
    if (!m_settings.curlReady) return false;
    // Keep-alive is requested, and CancelProgress ends the probe when the task is cancelled.
    download::AddressProbe probe({.url = url,
                                  .stallSeconds = m_settings.stallSeconds,
                                  .caFile = m_settings.caFile,
                                  .progress = &CMTCurlDownloader::CancelProgress,
                                  .progressData = this,
                                  .keepAlive = true});
    if (!probe.Sent() || probe.result() != CURLE_OK) return false;

    const download::ProbeAnswer answer = probe.Answer();
    if (!answer.finalUrl.empty()) {
        m_realUrl = answer.finalUrl;
        const std::wstring wide = Utils::ToWide(m_realUrl, Utils::CP_UTF8_);
        UTILS_LOG(L"Download File real url %s", wide.c_str());
        // The expected digest is the final address's parent segment.
        m_expectedMd5 = Utils::UrlParentSegment(m_realUrl);
    }
    // A length counts only with a status between 200 and 399.
    if (answer.lengthCode == CURLE_OK && answer.StatusGood()) {
        m_fileLength = answer.length;
        UTILS_LOG(L"Download File Length %lld", static_cast<long long>(answer.length));
    }
    // Packages of 255 bytes or less are rejected, which matches the 256-byte check in StartDown().
    return !m_realUrl.empty() && m_fileLength > 255;
}

uint32_t CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* node) {
    // A cancelled or spent budget ends the same way: the range's state tells.
    // So does an answer that another attempt would only repeat.
    (void)kRangeBudget.Run(
        self->m_task, kRetryPause,
        [self, node] {
            const int32_t result = downloadExe(self, node);
            return node->m_noRetry ? 0 : result;
        },
        [](int32_t code) { UTILS_LOG(L"CurlDownLoader Code=%d", code); });
    // The part file is closed only after the last attempt, because failed attempts keep appending
    // to it.
    node->m_file.Close();
    return 0;
}

int32_t CMTCurlDownloader::downloadExe(CMTCurlDownloader* self, DownloadPartNode* node) {
    // Once range 0 fetches the whole file, the other ranges end without retrying.
    if (node->m_index != 0 && self->m_oneStream) {
        UTILS_LOG(L"part %d is left to the one stream", node->m_index);
        node->m_noRetry = true;
        return node->Finish(CURLE_RANGE_ERROR);
    }
    if (!node->m_file.IsOpen()) {
        node->m_state = RangeState::NoPartFile;
        return node->Value();
    }
    // Start from what the part file really holds: a failed write may have
    // left less than was counted.
    int64_t saved = platform::FileSize(node->m_partPath);
    if (saved < 0) saved = 0;
    node->m_next = node->m_first + saved;
    node->m_downloaded = saved;
    // When the hasher does not cover exactly the saved bytes, hashing restarts from the file so
    // that the digest matches the disk.
    if (node->m_index == 0 && self->m_hasher.Wait() != saved) {
        self->m_hasher.Reset();
        self->m_hasher.HashFilePrefix(node->m_partPath, saved);
    }
    // The part file already reaches the end of its range, so the range is finished without a
    // request.
    if (node->m_next > node->m_last) {
        node->m_file.Close();
        return node->Finish(CURLE_OK);
    }

    char range[64];
    // The range is given as inclusive byte positions, for example "620-1000".
    std::snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(node->m_next),
                  static_cast<long long>(node->m_last));
    CURL* curl = node->m_curl.get();
    download::CurlOptions options(curl);
    download::SetBodyOptions(options, node->m_url,
                             {&CMTCurlDownloader::WriteRange, node, &CMTCurlDownloader::RangeProgress, self},
                             kRangeStallSeconds, self->m_settings.caFile);
    // RangeHeader collects the answer's status line and headers, which JudgeAnswer() reads on the
    // first body write.
    options.Set(CURLOPT_HEADERFUNCTION, &CMTCurlDownloader::RangeHeader)
        .Set(CURLOPT_HEADERDATA, node)
        .Set(CURLOPT_RANGE, range);
    if (options.result() != CURLE_OK) {
        ResetForNextAttempt(curl);
        return node->Finish(options.result());
    }

    // Per-attempt state is cleared, so the verdict and the skip count come from this answer only.
    node->m_answer = {};
    node->m_judged = false;
    node->m_rangeVerdict = {};
    node->m_skip = 0;
    node->m_refused = false;
    int32_t result = 0;
    {
        // Only range 0 feeds the hasher, so bytes are hashed in file order. Later ranges are
        // hashed while they are joined.
        download::StagedFileWriter writer(node->m_file, node->m_index == 0 ? &self->m_hasher : nullptr);
        // The writer is exposed only while curl_easy_perform runs. Outside that, WriteRange()
        // refuses every byte.
        node->m_writer = &writer;
        node->m_writeFailed = false;
        result = curl_easy_perform(curl);
        // A flush that fails after a good transfer turns the result into a write error.
        if (!writer.Flush() && result == CURLE_OK) result = CURLE_WRITE_ERROR;
        node->m_writer = nullptr;
    }
    if (node->m_judged) LogVerdict(*node);
    if (node->m_refused) {
        // Nothing was written, and asking again would bring the same answer.
        node->m_noRetry = true;
        result = CURLE_RANGE_ERROR;
    } else if (result == CURLE_WRITE_ERROR && !node->m_writeFailed && node->m_next > node->m_last) {
        // The write function takes nothing past the range, so an answer that
        // goes on (a server that ignores the range's end) ends with a write
        // error once the range is full.
        result = CURLE_OK;
    }
    if (result != CURLE_OK) {
        DOWNLOAD_LOG_CURL_CODE(result);
    } else {
        UTILS_LOG(L"curl_easy_cleanup");
    }
    // The handle is reset after every attempt, whatever its result, so no option from this attempt
    // carries over.
    ResetForNextAttempt(curl);
    // A failed attempt leaves the file open, so the next attempt can append to it.
    if (result == CURLE_OK) node->m_file.Close();
    return node->Finish(result);
}

size_t CMTCurlDownloader::WriteRange(char* data, size_t size, size_t count, void* context) {
    return download::CurlCallback(size_t{0}, [&]() -> size_t {
        auto* node = static_cast<DownloadPartNode*>(context);
        // Returning less than was offered makes curl stop the transfer with CURLE_WRITE_ERROR.
        if (!node->m_file.IsOpen() || !node->m_writer) return 0;
        // The answer is judged once, on its first body bytes, using the headers gathered so far.
        if (!node->m_judged && !node->m_owner->JudgeAnswer(node)) return 0;
        if (node->m_index != 0 && node->m_owner->m_oneStream) {
            node->m_refused = true;  // range 0 fetches everything now
            return 0;
        }
        const int64_t offered = static_cast<int64_t>(size * count);
        int64_t used = 0;
        // Skipped bytes are consumed without writing. With m_skip at 300, a 200-byte block is
        // swallowed whole and leaves 100. The next 200-byte block then skips 100 and writes 100.
        if (node->m_skip > 0) {
            used = offered < node->m_skip ? offered : node->m_skip;
            node->m_skip -= used;
            if (used == offered) return static_cast<size_t>(offered);
        }
        // Bytes past m_last are refused. downloadExe() treats the write error that follows as
        // success once the range is full.
        const int64_t left = node->m_last - node->m_next + 1;
        if (left <= 0) return 0;
        const int64_t rest = offered - used;
        const int64_t take = rest < left ? rest : left;
        if (!node->m_writer->Append(data + used, static_cast<size_t>(take))) {
            node->m_writeFailed = true;
            return 0;
        }
        node->m_next += take;
        node->m_downloaded += take;
        return static_cast<size_t>(used + take);
    });
}

size_t CMTCurlDownloader::RangeHeader(char* data, size_t size, size_t count, void* context) {
    return download::CurlCallback(size_t{0}, [&] {
        // Every header line is passed on in full, so curl never sees a short header write.
        static_cast<DownloadPartNode*>(context)->m_answer.TakeHeaderLine(std::string_view(data, size * count));
        return size * count;
    });
}

bool CMTCurlDownloader::JudgeAnswer(DownloadPartNode* node) {
    using Use = download::RangeVerdict::Use;
    node->m_judged = true;
    // The verdict depends on where this range should resume and on whether the range starts at
    // byte 0.
    node->m_rangeVerdict = download::JudgeRangeAnswer(node->m_answer, node->m_next, node->m_first == 0);
    switch (node->m_rangeVerdict.use) {
    case Use::AsAsked: return true;
    case Use::WholeFile:
        // The answer holds the whole package from its first byte: range 0
        // keeps it to the end instead of fetching the rest in parts.
        m_cannotSplit = true;
        m_oneStream = true;
        // Range 0 now extends to the last byte of the file.
        node->m_last = m_fileLength - 1;
        node->m_skip = node->m_rangeVerdict.skip;
        return true;
    case Use::Skip:
        m_cannotSplit = true;
        node->m_skip = node->m_rangeVerdict.skip;
        return true;
    case Use::Refuse: break;
    }
    // A refused answer also marks the server as unable to split. Returning false makes
    // WriteRange() take nothing.
    m_cannotSplit = true;
    node->m_refused = true;
    return false;
}

void CMTCurlDownloader::LogVerdict(const DownloadPartNode& node) {
    using Use = download::RangeVerdict::Use;
    const long status = node.m_answer.status;
    const long long skip = static_cast<long long>(node.m_rangeVerdict.skip);
    switch (node.m_rangeVerdict.use) {
    case Use::AsAsked: break;
    case Use::WholeFile:
        UTILS_LOG(
            L"the server ignored the byte range of part %d (status %ld): the download continues as one "
            L"stream from that answer, %lld bytes already held are skipped",
            node.m_index, status, skip);
        break;
    case Use::Skip:
        UTILS_LOG(L"the answer to part %d starts %lld bytes before the range asked for (status %ld): skipped",
                  node.m_index, skip, status);
        break;
    case Use::Refuse:
        UTILS_LOG(
            L"the answer to part %d is not the range asked for (status %ld, first byte %lld): nothing "
            L"written",
            node.m_index, status, static_cast<long long>(node.m_answer.bodyStart));
        break;
    }
}

int CMTCurlDownloader::RangeProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return download::CurlCallback(1, [&] {
        auto* self = static_cast<CMTCurlDownloader*>(context);
        // A non-zero return aborts the transfer, which ends the range at once during destruction.
        if (self->m_task.Cancelled()) return 1;  // destruction: end the range now
        platform::MutexLock lock(self->m_mutex);
        // The throttle limits how often the shared progress is computed and reported.
        if (!self->m_throttle.Due()) return 0;
        double percent = 0.0;
        // The percent is the sum of held bytes over the file length. With 1000 bytes and 300 plus
        // 250 held, it is 55.
        if (self->m_fileLength >= 256) {
            const bool oneStream = self->m_oneStream;
            for (const auto& node : self->m_nodes) {
                // In one stream, range 0 holds the whole file, so the other ranges' bytes would
                // count twice.
                if (oneStream && node->m_index != 0) continue;
                const int64_t held = node->m_downloaded;
                if (held > 0) percent += static_cast<double>(held) * 100.0 / static_cast<double>(self->m_fileLength);
            }
            // A sum over 100 is dropped rather than reported.
            if (!self->m_nodes.empty() && percent > 100.0) return 0;
        }
        // Only rises of at least one point are reported. Going from 55.0 to 55.8 reports nothing,
        // and a fall never does.
        if (percent - self->m_lastPercent < 1.0) return 0;
        self->m_lastPercent = percent;
        self->m_callback(DL_CODE_PROGRESS, percent / 100.0, L"");
        return 0;
    });
}

int CMTCurlDownloader::CancelProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // The probe is only checked for cancellation; no progress is reported.
    return static_cast<CMTCurlDownloader*>(context)->m_task.Cancelled() ? 1 : 0;
}

uint32_t CMTCurlDownloader::waitForFinishThreadFun(void* downloader) {
    static_cast<CMTCurlDownloader*>(downloader)->WaitForFinish();
    return 0;
}

void CMTCurlDownloader::WaitForFinish() {
    // Joining the start task and the range threads is the exact form of
    // waiting for the running ranges, and leaves no thread behind.
    m_task.JoinOthers();
    if (m_task.Cancelled()) {
        // A cancelled run ends without any event.
        FreeNodes();
        return;
    }

    // In one stream only range 0 counts: it holds the whole package.
    const size_t parts = m_oneStream && !m_nodes.empty() ? 1 : m_nodes.size();
    int32_t firstFailure = 0;
    bool complete = true;
    for (size_t i = 0; i < parts; ++i) {
        const auto& node = m_nodes[i];
        if (node->m_state != RangeState::Done) {
            // The failure reported is the value of the first range that did not finish.
            if (complete) firstFailure = node->Value();
            complete = false;
        }
    }

    if (complete) {
        {
            platform::MutexLock lock(m_mutex);
            // A complete download restarts progress from zero, so the next run starts its part
            // files afresh.
            m_lastPercent = 0.0;
        }
        if (JoinParts(parts)) {
            // Part 0 was moved to the package path by the join; this removes what is left of the
            // other part.
            DeletePartFiles();
            // JoinedDigest() supplies the digest only when the verdict asks for one.
            if (!m_verdict.Check(m_callback, m_expectedMd5, [this] { return JoinedDigest(); })) {
                platform::DeleteFile(m_path);
                FreeNodes();
                UTILS_LOG(m_verdict.retryUsed() ? L"finish recv, md5 chaek failed and retry failed."
                                                : L"finish recv, md5 chaek failed retry once.");
                m_verdict.Reject(m_callback, 0.0);
                return;
            }
            UTILS_LOG(L"finish recv");
            FreeNodes();
            m_verdict.Accept(m_callback);
            return;
        }
        // Joining failed: reported like a failed range; nothing half-joined
        // stays at the package path.
        platform::DeleteFile(m_path);
        firstFailure = download::kPartFileFailure;
    }

    FreeNodes();
    double lastPercent = 0.0;
    {
        platform::MutexLock lock(m_mutex);
        lastPercent = m_lastPercent;
    }
    // Part files are kept for the next run only when this run reported progress, so they can be
    // resumed.
    if (lastPercent == 0.0) DeletePartFiles();
    // Once the verdict's single retry is spent, progress is reset, so the next start discards the
    // part files.
    if (m_verdict.retryUsed()) {
        platform::MutexLock lock(m_mutex);
        m_lastPercent = 0.0;
    }
    // The first failing range's value, or kPartFileFailure, goes out with the rejection.
    m_verdict.Reject(m_callback, static_cast<double>(firstFailure));
}

std::string CMTCurlDownloader::JoinedDigest() {
    // Hashed while range 0 arrived and while the others were joined; read
    // the file only when that does not cover it exactly.
    const int64_t size = platform::FileSize(m_path);
    // The hasher's digest is used only when it covered exactly the joined file's size.
    const int64_t hashed = m_hasher.Wait();
    std::string digest = m_hasher.Finish();
    return hashed == size ? digest : Utils::FileMD5(m_path);
}

bool CMTCurlDownloader::JoinParts(size_t parts) {
    const std::wstring first = PartPath(0);
    platform::File joined;
    // The other parts are appended to part 0, which then becomes the package.
    if (!joined.Open(first, platform::File::Mode::Append)) return false;

    // The digest of part 0 was taken while it arrived; take it again if it
    // does not cover the file exactly.
    const int64_t firstSize = joined.Size();
    // When part 0's digest does not cover the whole file, it is rebuilt from the file before more
    // bytes are added.
    if (m_hasher.Wait() != firstSize) {
        m_hasher.Reset();
        m_hasher.HashFilePrefix(first, firstSize);
    }

    bool ok = true;
    for (size_t i = 1; i < parts && ok; ++i) {
        platform::File part;
        if (!part.Open(m_nodes[i]->m_partPath, platform::File::Mode::Read)) {
            ok = false;
            break;
        }
        for (;;) {
            // Each block is read, written, then handed to the hasher, so hashing follows file
            // order. A block that is not used goes back unhashed.
            download::StreamHasher::Block block = m_hasher.Acquire();
            const int64_t got = part.Read(block.data.get(), download::StreamHasher::kBlockSize);
            if (got <= 0) {
                // A read of 0 is the end of the part; a negative read is an error.
                ok = got == 0;
                m_hasher.Release(std::move(block));
                break;
            }
            block.size = static_cast<size_t>(got);
            if (!joined.Write(block.data.get(), block.size)) {
                ok = false;
                m_hasher.Release(std::move(block));
                break;
            }
            m_hasher.Submit(std::move(block));
        }
        part.Close();
        UTILS_LOG(L"partPath::%s", m_nodes[i]->m_partPath.c_str());
    }
    if (!joined.Flush()) ok = false;
    joined.Close();
    if (!ok) return false;
    // Deleted first so that a move that fails leaves no older package where
    // the caller looks for this one.
    platform::DeleteFile(m_path);
    // The move replaces the package path with the joined part 0.
    return platform::MoveFileReplacing(first, m_path);
}

void CMTCurlDownloader::FreeNodes() {
    m_nodes.clear();  // each node closes its part file and cleans up its handle
}
