// Times one download (from CDownloader::Start to the success event, digest
// check included) or one Utils::FileMD5, for bench/download/run_bench.py.
//
//   zx_download_bench download <type 1|2|3> <url> <package path>
//   zx_download_bench md5 <file>
// Prints "elapsed=<seconds> code=<last event> value=<value>" or
// "elapsed=<seconds> md5=<digest>". Exit code 0 on success.
#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "utils/Convert.h"
#include "utils/Md5.h"

#include "platform/Curl.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Starts one download and blocks until the callback reports a final code. The elapsed time runs
// from Start to that event.
int RunDownload(int type, const std::string& url, const std::string& path) {
    std::mutex mutex;
    std::condition_variable ended;
    int32_t lastCode = 0;
    double lastValue = 0.0;
    CDownloader* self = nullptr;
    // Progress, start and error events do not end the wait. Any other code is stored under the
    // mutex and wakes the waiting thread.
    StageCallback callback = [&](int32_t code, double value, const std::wstring&) {
        if (code == DL_CODE_PROGRESS || code == DL_CODE_START || code == DL_CODE_ERROR) return;
        if (code == DL_CODE_RETRY) {
            // A retry restarts the same downloader through self. self is assigned before Start, so
            // the callback never sees it null.
            self->Start();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        lastCode = code;
        lastValue = value;
        ended.notify_all();
    };
    const std::wstring wideUrl = Utils::ToWide(url, Utils::CP_UTF8_);
    const std::wstring widePath = Utils::ToWide(path, Utils::CP_UTF8_);
    std::unique_ptr<CDownloader> downloader;
    // Type 3 selects CMTCurlDownloader, 2 selects CWinDownloader, and any other value, 1 included,
    // selects CCurlDownloader.
    if (type == 3) {
        downloader = std::make_unique<CMTCurlDownloader>(callback, wideUrl, widePath);
    } else if (type == 2) {
        downloader = std::make_unique<CWinDownloader>(callback, wideUrl, widePath);
    } else {
        downloader = std::make_unique<CCurlDownloader>(callback, wideUrl, widePath);
    }
    self = downloader.get();
    const auto started = Clock::now();
    downloader->Start();
    double elapsed = 0.0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers spurious wakeups and a final event that arrived before the wait
        // began.
        ended.wait(lock, [&] { return lastCode != 0; });
        elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    }
    // The downloader is destroyed outside the lock, before the result is printed.
    downloader.reset();
    std::printf("elapsed=%.4f code=%d value=%g\n", elapsed, lastCode, lastValue);
    return lastCode == DL_CODE_SUCCESS ? 0 : 1;
}

int RunMd5(const std::string& file) {
    const auto started = Clock::now();
    const std::string digest = Utils::FileMD5(Utils::ToWide(file, Utils::CP_UTF8_));
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("elapsed=%.4f md5=%s\n", elapsed, digest.c_str());
    // An empty digest counts as failure, giving exit code 1.
    return digest.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Any other argument count falls through to the usage message and exit code 2.
    if (mode == "download" && argc == 5) {
        // The transfer library is initialised only around downloads; the md5 mode does not use it.
        // The init result is not checked.
        curl_global_init(CURL_GLOBAL_ALL);
        const int rc = RunDownload(std::atoi(argv[2]), argv[3], argv[4]);
        curl_global_cleanup();
        return rc;
    }
    if (mode == "md5" && argc == 3) return RunMd5(argv[2]);
    std::fprintf(stderr, "usage: %s download <type> <url> <path> | md5 <file>\n", argv[0]);
    return 2;
}
