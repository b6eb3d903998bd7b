#pragma once
// The system downloader (download type 2): one blocking call of the system's
// URL download service per attempt, three attempts at most, progress from the
// service's bind-status notifications. It neither probes nor checks a digest
// and never asks for a retry (no 1005, no 1006).
//
// Owner: the orchestrator, through CDownloader. Every Start() runs a fresh
// task on a new worker (also after a finished one, so that a retry after a
// failure works); all events are sent on that worker. Destruction aborts the
// running download at its next notification and joins every worker.
#include "download/CDownloader.h"
#include "download/EngineSettings.h"
#include "download/StageCallback.h"
#include "download/StageTask.h"
#include "platform/UrlDownload.h"

#include <atomic>
#include <string>

class CWinDownloader : public CDownloader {
public:
    // Receives the service's notifications; lives inside its downloader.
    class CBindCallback : public platform::BindStatusCallback {
    public:
        CBindCallback() = default;
        ~CBindCallback();  // sets the abort flag
        CBindCallback(const CBindCallback&) = delete;
        CBindCallback& operator=(const CBindCallback&) = delete;

        void SetCallback(StageCallback callback) { m_callback = std::move(callback); }
        void Abort() { m_abort = true; }

        platform::HResult OnStartBinding() override { return platform::kE_NOTIMPL; }
        platform::HResult OnProgress(uint32_t progress, uint32_t progressMax, uint32_t statusCode,
                                     const wchar_t* statusText) override;
        platform::HResult OnStopBinding(platform::HResult, const wchar_t*) override { return platform::kE_NOTIMPL; }
        platform::HResult GetBindInfo(uint32_t* flags, platform::BindInfo* info) override;

    private:
        StageCallback m_callback;
        std::atomic<bool> m_abort{false};
    };

    CWinDownloader(StageCallback callback, std::wstring url, std::wstring path, EngineSettings settings = {});
    ~CWinDownloader() override;
    CWinDownloader(const CWinDownloader&) = delete;
    CWinDownloader& operator=(const CWinDownloader&) = delete;

    void Start() override;

    // The address as the service receives it: UTF-8 bytes 33-126 kept, space
    // as "+", every other byte as "%XX" (upper case). "file:///" unchanged.
    [[nodiscard]] static std::wstring EncodeUrl(const std::wstring& url);

private:
    static uint32_t DownloadTask(void* downloader);
    void Run();

    CBindCallback m_bindCallback;
    StageCallback m_callback;
    std::wstring m_path;
    std::wstring m_url;
    EngineSettings m_settings;
    download::StageTask m_task;  // last member: joined before the others go
};
