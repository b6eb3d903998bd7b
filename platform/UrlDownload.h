#pragma once
// The system's URL download service: a blocking download of an address to a
// file on the calling thread. It follows redirects, checks no digest, reports
// (progress, maximum) to a bind-status style callback on the calling thread
// and stops when the callback answers E_ABORT. Results are HRESULT-style: 0
// for success, negative values that name the failure.
//
// The file at `path` is written only on success (the bytes go to a side file
// that replaces it at the end), so a failed download leaves no partial file.
#include <cstdint>
#include <string>

namespace platform {

using HResult = int32_t;

inline constexpr HResult kS_OK = 0;
inline constexpr HResult kE_NOTIMPL = static_cast<HResult>(0x80004001u);
inline constexpr HResult kE_ABORT = static_cast<HResult>(0x80004004u);
inline constexpr HResult kE_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult kE_ACCESSDENIED = static_cast<HResult>(0x80070005u);
inline constexpr HResult kINET_E_INVALID_URL = static_cast<HResult>(0x800C0002u);
inline constexpr HResult kINET_E_CANNOT_CONNECT = static_cast<HResult>(0x800C0004u);
inline constexpr HResult kINET_E_RESOURCE_NOT_FOUND = static_cast<HResult>(0x800C0005u);
inline constexpr HResult kINET_E_DOWNLOAD_FAILURE = static_cast<HResult>(0x800C0008u);
inline constexpr HResult kINET_E_CONNECTION_TIMEOUT = static_cast<HResult>(0x800C000Bu);
inline constexpr HResult kINET_E_SECURITY_PROBLEM = static_cast<HResult>(0x800C000Eu);
inline constexpr HResult kINET_E_REDIRECT_FAILED = static_cast<HResult>(0x800C0014u);

// Status codes passed to OnProgress.
inline constexpr uint32_t kBindStatusBeginDownloadData = 4;
inline constexpr uint32_t kBindStatusDownloadingData = 5;
inline constexpr uint32_t kBindStatusEndDownloadData = 6;

struct BindInfo {
    uint32_t codePage = 0;  // code page the callback asks for (65001 = UTF-8)
};

// Called on the thread that runs URLDownloadToFile. Not reference-counted and
// not owned by the service.
class BindStatusCallback {
public:
    virtual HResult OnStartBinding() = 0;
    virtual HResult OnProgress(uint32_t progress, uint32_t progressMax, uint32_t statusCode,
                               const wchar_t* statusText) = 0;
    virtual HResult OnStopBinding(HResult result, const wchar_t* error) = 0;
    virtual HResult GetBindInfo(uint32_t* flags, BindInfo* info) = 0;

protected:
    ~BindStatusCallback() = default;
};

struct UrlDownloadOptions {
    // A transfer moving less than 1 byte per second this long fails.
    long stallSeconds = 60;
};

// `callback` may be null.
[[nodiscard]] HResult URLDownloadToFile(const std::wstring& url, const std::wstring& path, BindStatusCallback* callback,
                                        const UrlDownloadOptions& options = {});

}  // namespace platform
