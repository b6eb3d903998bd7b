/*
 * Extracts one path segment from a URL by slash positions.
 */
#include "utils/Url.h"

namespace Utils {

std::string UrlParentSegment(const std::string& url) {
    const size_t last = url.find_last_of('/');
    if (last == std::string::npos || last == 0) return {};
    const size_t prev = url.find_last_of('/', last - 1);
    if (prev == std::string::npos) return {};
    // Example: "a/b/c.zip" gives last 3, prev 1, so "b".
    return url.substr(prev + 1, last - prev - 1);
}

}  // namespace Utils
