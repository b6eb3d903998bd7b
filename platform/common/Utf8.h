#pragma once
// The UTF-8 codec both builds share (the system converters differ in how
// they treat broken input; ours gives the same text everywhere).
#include <string>
#include <string_view>

namespace platform::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8, turning each maximal invalid subsequence into U+FFFD so the
// rest of the text survives.
std::u32string DecodeUtf8(std::string_view in);
// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform::utf8
