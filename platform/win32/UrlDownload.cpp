// The system's URL download service (URLDownloadToFileW), with a bind-status
// callback of our own that hands the service's notifications to the
// caller's callback on the calling thread. COM is initialised on that thread
// for the call when the caller has not done so. The service follows
// redirects itself; an HTTP error status ends the download (404 and 410 as
// "resource not found"), so an error page is never taken for the file. A
// transfer that shows no progress for the stall time is aborted by a watch
// thread.
#include "platform/UrlDownload.h"

#include "platform/win32/ComScope.h"
#include "platform/win32/Win32.h"

#include <objbase.h>
#include <urlmon.h>
#include "platform/SystemNameMacros.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>

namespace platform {
namespace {

constexpr IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIBindStatusCallback = {0x79EAC9C1, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID kIHttpNegotiate = {0x79EAC9D2, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

// Lives on the stack of one URLDownloadToFile call: the reference count only
// keeps the rules of the interface, it never deletes the object. No
// exception of the caller's callback may leave through the service.
class BindCallback final : public IBindStatusCallback, public IHttpNegotiate {
public:
    BindCallback(BindStatusCallback* client, DWORD stallMs) : m_client(client), m_stallMs(stallMs) {
        m_lastActivity = ::GetTickCount();
    }
    ~BindCallback() { DropBinding(); }
    BindCallback(const BindCallback&) = delete;
    BindCallback& operator=(const BindCallback&) = delete;

    HRESULT failure() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_failure;
    }

    // Called by the stall watch, on its own thread, while the service waits.
    void CheckStall() {
        IBinding* binding = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_binding || m_failure != S_OK || ::GetTickCount() - m_lastActivity.load() < m_stallMs) return;
            m_failure = kINET_E_CONNECTION_TIMEOUT;
            binding = m_binding;
            binding->AddRef();
        }
        binding->Abort();
        binding->Release();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, kIUnknown) || IsEqualIID(riid, kIBindStatusCallback)) {
            *out = static_cast<IBindStatusCallback*>(this);
        } else if (IsEqualIID(riid, kIHttpNegotiate)) {
            *out = static_cast<IHttpNegotiate*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(::InterlockedDecrement(&m_references)); }

    // IBindStatusCallback
    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* binding) override {
        DropBinding();
        if (binding) binding->AddRef();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_binding = binding;
        }
        m_lastActivity = ::GetTickCount();
        if (m_client) {
            try {
                (void)m_client->OnStartBinding();
            } catch (...) {}
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                         LPCWSTR statusText) override {
        m_lastActivity = ::GetTickCount();
        if (failure() != S_OK) return E_ABORT;
        if (!m_client) return S_OK;
        HResult answer = kS_OK;
        try {
            answer = m_client->OnProgress(progress, progressMax, statusCode, statusText);
        } catch (...) {
            answer = kE_ABORT;
        }
        if (answer != kE_ABORT) return S_OK;
        Fail(kE_ABORT);
        return E_ABORT;
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override {
        DropBinding();
        return S_OK;  // the caller's callback hears the final result from URLDownloadToFile
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
        if (!m_client) return S_OK;
        uint32_t clientFlags = flags ? *flags : 0;
        BindInfo clientInfo;
        if (info && info->cbSize >= offsetof(BINDINFO, dwCodePage) + sizeof info->dwCodePage)
            clientInfo.codePage = info->dwCodePage;
        try {
            (void)m_client->GetBindInfo(&clientFlags, &clientInfo);
        } catch (...) {
            return S_OK;
        }
        if (flags) *flags = clientFlags;
        if (info && info->cbSize >= offsetof(BINDINFO, dwCodePage) + sizeof info->dwCodePage)
            info->dwCodePage = clientInfo.codePage;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // IHttpNegotiate: an error status must not be saved as the file.
    HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) override {
        if (additionalHeaders) *additionalHeaders = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnResponse(DWORD status, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) override {
        if (additionalHeaders) *additionalHeaders = nullptr;
        if (status < 400) return S_OK;
        Fail((status == 404 || status == 410) ? kINET_E_RESOURCE_NOT_FOUND : kINET_E_DOWNLOAD_FAILURE);
        return E_ABORT;
    }

private:
    void Fail(HRESULT reason) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_failure == S_OK) m_failure = reason;
    }
    void DropBinding() {
        IBinding* binding = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            std::swap(binding, m_binding);
        }
        if (binding) binding->Release();
    }

    BindStatusCallback* m_client;
    DWORD m_stallMs;
    std::atomic<DWORD> m_lastActivity{0};
    LONG m_references = 1;
    mutable std::mutex m_lock;  // the binding and the failure, shared with the stall watch
    IBinding* m_binding = nullptr;
    HRESULT m_failure = S_OK;  // our own reason to end the transfer, if any
};

// Watches one download from a thread of its own: the service's wait on the
// calling thread runs no messages of ours, so a stalled transfer can only be
// stopped from outside it.
class StallWatch {
public:
    explicit StallWatch(BindCallback& callback) : m_callback(callback) {
        m_stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (m_stop) m_thread = ::CreateThread(nullptr, 64 * 1024, &Run, this, 0, nullptr);
    }
    ~StallWatch() {
        if (m_thread) {
            ::SetEvent(m_stop);
            ::WaitForSingleObject(m_thread, INFINITE);
            ::CloseHandle(m_thread);
        }
        if (m_stop) ::CloseHandle(m_stop);
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

private:
    static DWORD WINAPI Run(void* self) {
        auto* watch = static_cast<StallWatch*>(self);
        while (::WaitForSingleObject(watch->m_stop, 250) == WAIT_TIMEOUT) watch->m_callback.CheckStall();
        return 0;
    }

    BindCallback& m_callback;
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
};

}  // namespace

HResult URLDownloadToFile(const std::wstring& url, const std::wstring& path, BindStatusCallback* callback,
                          const UrlDownloadOptions& options) {
    if (path.empty()) return kE_ACCESSDENIED;
    win32::ComScope com;
    const std::wstring sidePath = path + L".urldl";
    ::DeleteFileW(sidePath.c_str());
    // No limit for zero, negative or more than the tick counter can measure.
    const DWORD stallMs = options.stallSeconds > 0 && options.stallSeconds < 4000000
                              ? static_cast<DWORD>(options.stallSeconds) * 1000u
                              : 0xFFFFFFFFu;
    HResult result = kS_OK;
    {
        BindCallback bind(callback, stallMs);
        StallWatch watch(bind);
        const HRESULT hr = ::URLDownloadToFileW(nullptr, url.c_str(), sidePath.c_str(), 0, &bind);
        result = static_cast<HResult>(hr);
        // The service reports an abort in its own words; ours says why.
        if (bind.failure() != S_OK) result = static_cast<HResult>(bind.failure());
    }
    // The file appears only when complete.
    if (result == kS_OK &&
        !::MoveFileExW(sidePath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        result = kE_ACCESSDENIED;
    if (result != kS_OK) ::DeleteFileW(sidePath.c_str());
    if (callback) {
        try {
            (void)callback->OnStopBinding(result, nullptr);
        } catch (...) {}
    }
    return result;
}

}  // namespace platform
