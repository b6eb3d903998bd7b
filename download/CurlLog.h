#pragma once
// The trace line of a libcurl result, "error:<code>:<libcurl's text>", also
// written for 0 and for the engine's own negative codes.
#include "utils/Log.h"

#include <string>

namespace download {

// libcurl's text for `code`, read in the ANSI code page; a code libcurl does
// not define gets its text for an unknown code.
[[nodiscard]] std::wstring CurlCodeText(int code);

}  // namespace download

// A macro so that the trace line names the calling function.
#define DOWNLOAD_LOG_CURL_CODE(code)                                          \
    do {                                                                      \
        const int loggedCode = (code);                                        \
        const std::wstring loggedText = ::download::CurlCodeText(loggedCode); \
        UTILS_LOG(L"error:%d:%s", loggedCode, loggedText.c_str());            \
    } while (0)
