#include "download/CurlLog.h"

#include "platform/Curl.h"
#include "utils/Convert.h"

namespace download {

std::wstring CurlCodeText(int code) {
    // Only values of the enumeration may be converted to it; CURL_LAST is
    // one, and libcurl answers it with the text of an unknown code.
    const CURLcode known = code >= 0 && code < CURL_LAST ? static_cast<CURLcode>(code) : CURL_LAST;
    return Utils::ToWide(curl_easy_strerror(known), Utils::CP_ANSI);
}

}  // namespace download
