#pragma once
#include <string>

namespace Utils {

// 32 hexadecimal characters, no braces or dashes; the third field in lower
// case, everything else upper case. All zeros when no GUID can be made.
std::wstring NewGuidString();

}  // namespace Utils
