#pragma once
// Options set on one libcurl handle in order. After the first option that
// fails the rest are skipped and that option's own code is kept, so a failure
// is reported as what it is: an OR of several codes names no real error.
#include "platform/Curl.h"

#include <type_traits>

namespace download {

class CurlOptions {
public:
    explicit CurlOptions(CURL* curl) : m_curl(curl) {}

    template <class T>
    CurlOptions& Set(CURLoption option, T value) {
        // libcurl reads a numeric option as a long; an int would be read wrong.
        static_assert(!std::is_same_v<T, int>, "pass numeric options as long");
        if (m_result == CURLE_OK) m_result = curl_easy_setopt(m_curl, option, value);
        return *this;
    }

    // CURLE_OK, or the code of the first option that failed.
    [[nodiscard]] CURLcode result() const { return m_result; }

private:
    CURL* m_curl;
    CURLcode m_result = CURLE_OK;
};

}  // namespace download
