#include "download/CurlAddress.h"

#include "utils/Convert.h"

namespace download {

std::string CurlAddress(const std::wstring& url) {
    const bool fileAddress = url.rfind(L"file:///", 0) == 0;
    return Utils::ToNarrow(url, fileAddress ? Utils::CP_ANSI : Utils::CP_UTF8_);
}

}  // namespace download
