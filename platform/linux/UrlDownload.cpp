/*
 * Downloads a URL to a file with libcurl and drives a bind-status callback through start, progress
 * and stop. Data goes to a side file next to the target, which is renamed over the target only
 * after the transfer and the file close both succeed. A failure before that point leaves any
 * existing target untouched and removes the partial side file. Transfer carries the callback, the
 * open file and the last reported byte count to the libcurl callbacks, and curl errors are mapped
 * to HResult codes.
 */
#include "platform/UrlDownload.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <cstdio>

namespace platform {
namespace {

// lastNow starts at -1 so that the first progress call is forwarded even at 0 bytes.
struct Transfer {
    BindStatusCallback* callback = nullptr;
    std::wstring url;
    std::FILE* file = nullptr;
    curl_off_t lastNow = -1;
};

size_t WriteFile(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // A short fwrite returns fewer bytes than size*count, which makes libcurl stop with a write
    // error; MapFailure reports that as access denied.
    return std::fwrite(data, 1, size * count, transfer->file);
}

int Progress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    // libcurl calls this repeatedly without new data, so calls with an unchanged byte count are
    // dropped. Counts are cast to 32 bits and wrap beyond 4 GiB.
    if (!transfer->callback || now == transfer->lastNow) return 0;
    transfer->lastNow = now;
    const HResult answer = transfer->callback->OnProgress(static_cast<uint32_t>(now), static_cast<uint32_t>(total),
                                                          kBindStatusDownloadingData, transfer->url.c_str());
    // A nonzero return stops the transfer with CURLE_ABORTED_BY_CALLBACK, which maps to kE_ABORT.
    return answer == kE_ABORT ? 1 : 0;
}

// Local paths may carry spaces and any character; libcurl wants them escaped.
std::string FileUrlForCurl(const std::string& url) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        // Percent-escapes control bytes, space, non-ASCII bytes, '%', '#' and '?' while keeping
        // '/', so "/tmp/a b" becomes "/tmp/a%20b".
        if (c <= 32 || c >= 127 || c == '%' || c == '#' || c == '?') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

HResult MapFailure(CURLcode code, long status) {
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: return kE_ABORT;
    case CURLE_HTTP_RETURNED_ERROR:
        return (status == 404 || status == 410) ? kINET_E_RESOURCE_NOT_FOUND : kINET_E_DOWNLOAD_FAILURE;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return kINET_E_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_FILE_COULDNT_READ_FILE: return kINET_E_RESOURCE_NOT_FOUND;
    case CURLE_COULDNT_CONNECT: return kINET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return kINET_E_CONNECTION_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS: return kINET_E_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return kINET_E_SECURITY_PROBLEM;
    case CURLE_WRITE_ERROR: return kE_ACCESSDENIED;
    default: return kINET_E_DOWNLOAD_FAILURE;
    }
}

}  // namespace

HResult URLDownloadToFile(const std::wstring& url, const std::wstring& path, BindStatusCallback* callback,
                          const UrlDownloadOptions& options) {
    if (callback) {
        uint32_t flags = 0;
        BindInfo info;
        (void)callback->GetBindInfo(&flags, &info);
        (void)callback->OnStartBinding();
    }
    std::string narrowUrl = WideToUtf8(url);
    if (narrowUrl.rfind("file:///", 0) == 0) narrowUrl = "file://" + FileUrlForCurl(narrowUrl.substr(7));

    const std::wstring sidePath = path + L".urldl";
    Transfer transfer;
    transfer.callback = callback;
    transfer.url = url;
    transfer.file = std::fopen(NativePath(sidePath).c_str(), "wb");
    HResult result = kS_OK;
    CURL* curl = transfer.file ? curl_easy_init() : nullptr;
    if (!transfer.file) {
        result = kE_ACCESSDENIED;
    } else if (!curl) {
        result = kE_FAIL;
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, narrowUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 30L);
        // Turns an HTTP status of 400 or more into CURLE_HTTP_RETURNED_ERROR so that an error page
        // is not saved as the content; the status then chooses not-found or generic failure.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
        // At a limit of 1 byte per second, a transfer that receives nothing for stallSeconds is
        // aborted as a timeout.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK) result = MapFailure(code, status);
        curl_easy_cleanup(curl);
    }
    // A failed close counts only when nothing failed earlier, because buffered data may have been
    // lost.
    if (transfer.file && std::fclose(transfer.file) != 0 && result == kS_OK) result = kE_ACCESSDENIED;
    if (result == kS_OK) {
        // The old target is removed before the rename; if the rename then fails, neither file
        // remains.
        DeleteFile(path);
        if (std::rename(NativePath(sidePath).c_str(), NativePath(path).c_str()) != 0) result = kE_ACCESSDENIED;
    }
    if (result != kS_OK) DeleteFile(sidePath);
    if (callback) {
        if (result == kS_OK) {
            // The final report gives the last byte count as both progress and total.
            const uint32_t done = transfer.lastNow > 0 ? static_cast<uint32_t>(transfer.lastNow) : 0;
            (void)callback->OnProgress(done, done, kBindStatusEndDownloadData, url.c_str());
        }
        (void)callback->OnStopBinding(result, nullptr);
    }
    return result;
}

}  // namespace platform
