#pragma once
// Options that every transfer of the engine carries, whatever the request:
// a redirect loop must end, a stalled connection must not hang the installer
// (the user cannot close the window while a download runs), no transfer may
// raise signals in a multi-threaded process, and TLS certificates and host
// names are always verified.
#include "download/CurlOptions.h"
#include "platform/Text.h"

#include <string>

namespace download {

inline constexpr long kMaxRedirects = 30;

// A transfer moving less than 1 byte per second for `stallSeconds` fails with
// code 28. A non-empty `caFile` replaces the system's trusted authorities
// (libcurl copies the path, in UTF-8).
inline void SetGuardOptions(CurlOptions& options, long stallSeconds, const std::wstring& caFile = {}) {
    if (!caFile.empty()) options.Set(CURLOPT_CAINFO, platform::WideToUtf8(caFile).c_str());
    options.Set(CURLOPT_NOSIGNAL, 1L)
        .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
        .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
        .Set(CURLOPT_LOW_SPEED_TIME, stallSeconds)
        .Set(CURLOPT_SSL_VERIFYPEER, 1L)
        .Set(CURLOPT_SSL_VERIFYHOST, 2L)
        .Set(CURLOPT_BUFFERSIZE, 256L * 1024L);
}

}  // namespace download
