#pragma once
// Options that every transfer of the engine carries, whatever the request:
// a redirect loop must end, a stalled connection must not hang the installer
// (the user cannot close the window while a download runs), no transfer may
// raise signals in a multi-threaded process, and TLS certificates and host
// names are always verified.
#include <curl/curl.h>

namespace download {

inline constexpr long kMaxRedirects = 30;

// A transfer moving less than 1 byte per second for `stallSeconds` fails with
// code 28. Returns the OR of the option results.
inline int SetGuardOptions(CURL* curl, long stallSeconds) {
    int rc = CURLE_OK;
    rc |= curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    rc |= curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    rc |= curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    rc |= curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    rc |= curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
    return rc;
}

}  // namespace download
