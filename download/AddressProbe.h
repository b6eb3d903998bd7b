#pragma once
// The body-less request that finds where an address leads and what is there:
// the final address after redirects, the length the server announces and the
// status it answered with. The single-stream client and the multi-part
// downloader ask it before they fetch anything.
#include "download/CurlHandles.h"
#include "platform/Curl.h"

#include <cstdint>
#include <string>

namespace download {

struct ProbeRequest {
    std::string url;
    long stallSeconds = 60;  // as EngineSettings::stallSeconds
    std::wstring caFile;     // as EngineSettings::caFile
    // Called at least once a second while the request runs; a non-zero
    // answer cancels it.
    curl_xferinfo_callback progress = nullptr;
    void* progressData = nullptr;
    bool followRedirects = true;
    bool headersInBody = false;  // the header lines go to the write function too
    bool keepAlive = false;      // sends "Connection: keep-alive"
};

// What a request's handle learned. A status or length that could not be read
// keeps its default.
struct ProbeAnswer {
    std::string finalUrl;  // empty when unknown
    CURLcode lengthCode = CURLE_BAD_FUNCTION_ARGUMENT;
    int64_t length = -1;  // -1 also when the server sent none
    CURLcode statusCode = CURLE_BAD_FUNCTION_ARGUMENT;
    long status = 0;

    // The status was read and lies between 200 and `lastGood`.
    [[nodiscard]] bool StatusGood(long lastGood = 399) const {
        return statusCode == CURLE_OK && status >= 200 && status <= lastGood;
    }
};

// Reads the answer of the request `curl` made; a null handle learned nothing.
[[nodiscard]] ProbeAnswer ReadAnswer(CURL* curl);

// One probe on a handle of its own, sent (blocking) at construction; the
// handle stays for reading the answer. Owner: the thread that made it.
class AddressProbe {
public:
    explicit AddressProbe(const ProbeRequest& request);
    AddressProbe(const AddressProbe&) = delete;
    AddressProbe& operator=(const AddressProbe&) = delete;

    // False when no handle could be made: nothing was sent.
    [[nodiscard]] bool HasHandle() const { return m_handle != nullptr; }
    // Every option was taken and the request was made.
    [[nodiscard]] bool Sent() const { return m_sent; }
    // The transfer's code once Sent(), before it the first failing option's.
    [[nodiscard]] CURLcode result() const { return m_result; }
    [[nodiscard]] ProbeAnswer Answer() const { return ReadAnswer(m_handle.get()); }
    // For a caller that reads the handle itself. Only a request without
    // header lines of its own may hand its handle over: the lines go with
    // this object.
    [[nodiscard]] EasyHandle TakeHandle();

private:
    HeaderList m_headers;  // declared first: outlives the handle
    EasyHandle m_handle;
    CURLcode m_result = CURLE_FAILED_INIT;
    bool m_sent = false;
};

}  // namespace download
