#pragma once
// Options of the engine's transfers. Every transfer carries the guard
// options, whatever the request: a redirect loop must end, a stalled
// connection must not hang the installer (the user cannot close the window
// while a download runs), no transfer may raise signals in a multi-threaded
// process, and TLS certificates and host names are always verified. A
// transfer that fetches a body (the single-stream client's GET, a range of
// the multi-part downloader) carries the body options besides.
#include "download/CurlOptions.h"

#include <string>

namespace download {

inline constexpr long kMaxRedirects = 30;

// A transfer moving less than 1 byte per second for `stallSeconds` fails with
// code 28. A non-empty `caFile` replaces the system's trusted authorities
// (libcurl copies the path, in UTF-8).
void SetGuardOptions(CurlOptions& options, long stallSeconds, const std::wstring& caFile = {});

// Where a fetched body goes and who hears of its progress; the progress
// function also cancels (libcurl ends the transfer with 42 when it answers
// non-zero) and is called at least once a second in every phase.
struct BodyCallbacks {
    curl_write_callback write = nullptr;
    void* writeData = nullptr;
    curl_xferinfo_callback progress = nullptr;
    void* progressData = nullptr;
};

// The address, followed through redirects; no limit on the whole transfer
// (the stall guard ends a dead one); an answer of 400 or more fails it with
// 22 before any byte is written; 60 seconds to connect; then the guard
// options.
void SetBodyOptions(CurlOptions& options, const std::string& url, const BodyCallbacks& callbacks, long stallSeconds,
                    const std::wstring& caFile);

}  // namespace download
