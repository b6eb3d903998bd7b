/*
 * Sends a body-less request on a new curl easy handle at construction and reads back what the
 * handle learned: the effective address, the announced length and the response status. Options go
 * through CurlOptions, which keeps the first failing option's code. The transfer runs only when
 * every option was accepted.
 */
#include "download/AddressProbe.h"

#include "download/CurlOptions.h"
#include "download/DiscardBody.h"
#include "download/TransferOptions.h"

#include <cassert>

namespace download {

ProbeAnswer ReadAnswer(CURL* curl) {
    ProbeAnswer answer;
    // A null handle returns the defaults: an empty address, length -1, and both codes left as
    // failures.
    if (!curl) return answer;
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        answer.finalUrl = effective;
    }
    curl_off_t length = -1;
    // The code is kept so that a length that could not be read can be told apart from a length the
    // server did not send.
    answer.lengthCode = curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (answer.lengthCode == CURLE_OK) answer.length = static_cast<int64_t>(length);
    answer.statusCode = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

AddressProbe::AddressProbe(const ProbeRequest& request) : m_handle(NewEasyHandle()) {
    if (!m_handle) return;
    CurlOptions options(m_handle.get());
    if (request.keepAlive) {
        // The header list lives in m_headers because curl keeps only a pointer to it, so it must
        // outlive the handle.
        m_headers.Append("Connection: keep-alive");
        options.Set(CURLOPT_HTTPHEADER, m_headers.get());
    }
    options.Set(CURLOPT_URL, request.url.c_str());
    if (request.followRedirects) options.Set(CURLOPT_FOLLOWLOCATION, 1L);
    if (request.headersInBody) options.Set(CURLOPT_HEADER, 1L);
    // With NOBODY, no body is fetched. DiscardBody swallows anything that reaches the write
    // function, such as header lines when headersInBody is set.
    options.Set(CURLOPT_NOBODY, 1L).Set(CURLOPT_WRITEFUNCTION, &DiscardBody).Set(CURLOPT_CONNECTTIMEOUT, 60L);
    SetGuardOptions(options, request.stallSeconds, request.caFile);
    // Progress callbacks are off unless NOPROGRESS is 0. Turning them on lets the caller's
    // callback cancel the request.
    options.Set(CURLOPT_NOPROGRESS, 0L)
        .Set(CURLOPT_XFERINFOFUNCTION, request.progress)
        .Set(CURLOPT_XFERINFODATA, request.progressData);
    m_result = options.result();
    if (m_result != CURLE_OK) return;
    m_result = curl_easy_perform(m_handle.get());
    // m_sent becomes true only after curl_easy_perform has run, whatever it returned.
    m_sent = true;
}

EasyHandle AddressProbe::TakeHandle() {
    // A handle that points at this object's header list must not leave it, or it would point at
    // freed lines.
    assert(!m_headers.get());
    return std::move(m_handle);
}

}  // namespace download
