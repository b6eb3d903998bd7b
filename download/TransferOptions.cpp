/*
 * Fills a CurlOptions with the settings every transfer needs. SetBodyOptions sets the body options
 * and then always applies SetGuardOptions, so no body transfer can skip the guards.
 */
#include "download/TransferOptions.h"

#include "platform/Text.h"

namespace download {

void SetGuardOptions(CurlOptions& options, long stallSeconds, const std::wstring& caFile) {
    // The UTF-8 temporary lives until the end of this statement, which is enough because libcurl
    // copies the string.
    if (!caFile.empty()) options.Set(CURLOPT_CAINFO, platform::WideToUtf8(caFile).c_str());
    options.Set(CURLOPT_NOSIGNAL, 1L)
        .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
        .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
        .Set(CURLOPT_LOW_SPEED_TIME, stallSeconds)
        .Set(CURLOPT_SSL_VERIFYPEER, 1L)
        .Set(CURLOPT_SSL_VERIFYHOST, 2L)
        .Set(CURLOPT_BUFFERSIZE, 256L * 1024L);
}

void SetBodyOptions(CurlOptions& options, const std::string& url, const BodyCallbacks& callbacks, long stallSeconds,
                    const std::wstring& caFile) {
    options.Set(CURLOPT_URL, url.c_str())
        .Set(CURLOPT_TIMEOUT, 0L)
        .Set(CURLOPT_FOLLOWLOCATION, 1L)
        .Set(CURLOPT_WRITEFUNCTION, callbacks.write)
        .Set(CURLOPT_WRITEDATA, callbacks.writeData)
        .Set(CURLOPT_NOPROGRESS, 0L)
        .Set(CURLOPT_XFERINFOFUNCTION, callbacks.progress)
        .Set(CURLOPT_XFERINFODATA, callbacks.progressData)
        .Set(CURLOPT_FAILONERROR, 1L)
        .Set(CURLOPT_CONNECTTIMEOUT, 60L);
    SetGuardOptions(options, stallSeconds, caFile);
}

}  // namespace download
