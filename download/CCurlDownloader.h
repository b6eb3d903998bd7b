#pragma once
// The single-stream downloader (download type 1 and the default): drives one
// CurlClient with a retry budget on a worker thread and checks the finished
// file against the MD5 digest named by the final address's last folder.
//
// Owner: the orchestrator, through CDownloader. Start() runs on the caller's
// thread (or on the ending worker, see CDownloader); every event is sent on
// the worker. Destruction cancels the transfer, joins every worker and
// removes the side file; a cancelled task ends without further events.
#include "download/CDownloader.h"
#include "download/CurlClient.h"
#include "download/DigestVerdict.h"
#include "download/EngineSettings.h"
#include "download/StageCallback.h"
#include "download/StageTask.h"

#include <string>

class CCurlDownloader : public CDownloader {
public:
    // Deletes a side file left by an earlier run (path + ".part").
    CCurlDownloader(StageCallback callback, std::wstring url, std::wstring path, EngineSettings settings = {});
    ~CCurlDownloader() override;
    CCurlDownloader(const CCurlDownloader&) = delete;
    CCurlDownloader& operator=(const CCurlDownloader&) = delete;

    void Start() override;

    static uint32_t dlThreadFun(void* downloader);

    // The digest that the last verification compared (empty when none was
    // computed); for tests that hold it against the file at the package path.
    [[nodiscard]] std::string lastDigest() const { return m_verdict.lastDigest(); }

private:
    static void OnProgress(void* owner, double speed, double reserved, double percent);
    void Run();

    StageCallback m_callback;
    std::wstring m_path;
    std::wstring m_url;
    CurlClient m_client;
    download::DigestVerdict m_verdict;
    download::StageTask m_task;  // last member: joined before the others go
};
