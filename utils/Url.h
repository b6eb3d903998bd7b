#pragma once
#include <string>

namespace Utils {

// The text between the last and the second-to-last "/": the folder that
// carries a package's digest. Empty when the URL holds fewer than two "/".
std::string UrlParentSegment(const std::string& url);

}  // namespace Utils
