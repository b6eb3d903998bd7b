/*
 * Performs one blocking POST through libcurl. PerformOrThrow owns the easy handle and the optional
 * header list through unique_ptrs, so an early throw releases both. It then sets the options, runs
 * the transfer and reads the status, while the two callbacks fill the response body and header map
 * during curl_easy_perform. CollectorRequest::Perform wraps it and turns any exception into a
 * failed response, so callers only ever inspect status and body.
 */
#include "analytics/collector/CollectorRequest.h"

#include "platform/Curl.h"

#include <memory>
#include <stdexcept>

#include "analytics/collector/Diagnostics.h"

namespace usage_analytics {
namespace {

// Strips spaces, tabs, CR and LF from both ends; an empty or all-whitespace string gives an empty
// result.
std::string Trim(std::string text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// libcurl calls these from inside curl_easy_perform: nothing may throw out.
size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept {
    try {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    } catch (...) {
        return 0;  // aborts the transfer
    }
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) noexcept {
    try {
        auto& headers = *static_cast<std::map<std::string, std::string>*>(user);
        const std::string line = Trim(std::string(data, size * count));
        // The blank line that ends the header block is skipped.
        if (line.empty()) return size * count;
        const size_t colon = line.find(':');
        // A line without a colon, such as the status line "HTTP/1.1 200 OK", is kept whole as a
        // key with the value "present"; a repeated header name keeps only its last value.
        if (colon == std::string::npos) {
            headers[line] = "present";
        } else {
            headers[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        }
        return size * count;
    } catch (...) {
        return 0;
    }
}

struct EasyDeleter {
    void operator()(CURL* handle) const {
        curl_easy_reset(handle);
        curl_easy_cleanup(handle);
    }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

CollectorResponse PerformOrThrow(const std::string& url, const std::string& body, long timeoutSeconds,
                                 const std::map<std::string, std::string>& extraHeaders) {
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw std::runtime_error("Couldn't initialize curl handle");
    CURL* curl = handle.get();

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    for (const auto& [name, value] : extraHeaders) {
        // curl_slist_append returns the head of the grown list, which still holds the old nodes,
        // so ownership moves to that head without freeing them; if it fails, the old list stays
        // intact and is freed as the exception unwinds.
        curl_slist* grown = curl_slist_append(headerList.get(), (name + ": " + value).c_str());
        if (!grown) throw std::runtime_error("Couldn't build the header list");
        (void)headerList.release();
        headerList.reset(grown);
    }

    CollectorResponse response;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl reads the body through this pointer during the transfer without copying it, so
    // `body` must outlive curl_easy_perform; the calling request's member does.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kCollectorUserAgent);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    // This keeps libcurl from using signals for its time-out, which matters when requests run on
    // threads other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = curl_easy_perform(curl);
    // A transfer error keeps status -1 and replaces any bytes already received in the body with
    // libcurl's text.
    if (code != CURLE_OK) {
        response.status = -1;
        response.body = curl_easy_strerror(code);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}  // namespace

CollectorRequest::CollectorRequest(std::string url, std::string body, long timeoutSeconds,
                                   std::map<std::string, std::string> extraHeaders)
    : m_url(std::move(url)),
      m_body(std::move(body)),
      m_timeoutSeconds(timeoutSeconds),
      m_extraHeaders(std::move(extraHeaders)) {}

CollectorResponse CollectorRequest::Perform() const {
    try {
        return PerformOrThrow(m_url, m_body, m_timeoutSeconds, m_extraHeaders);
    } catch (const std::exception& e) {
        // Exceptions are logged here, while transfer errors are not; the default status -1 marks
        // the response as failed.
        WriteDiagnostic(e.what());
        CollectorResponse failed;
        failed.body = e.what();
        return failed;
    } catch (...) {
        WriteDiagnostic("Unknown error in the collector request");
        CollectorResponse failed;
        failed.body = "Unknown error in the collector request";
        return failed;
    }
}

}  // namespace usage_analytics
