#pragma once
// The collector's input rules. Each failing check writes its standard
// diagnostic line (see Diagnostics.h); `name` is the subject named in it,
// e.g. "Distinct ID" or "Event Name".
#include <string_view>

namespace usage_analytics {

inline constexpr size_t kMaxIdLength = 255;
inline constexpr size_t kMaxNameLength = 100;
inline constexpr size_t kMaxStringValueLength = 8192;

// 1..255 bytes.
[[nodiscard]] bool CheckId(std::string_view name, std::string_view value);
// 1..100 bytes; [A-Za-z$_] first, [A-Za-z0-9$_] after.
[[nodiscard]] bool CheckName(std::string_view name, std::string_view value);
// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF) where
// the only control bytes allowed are tab, line feed and carriage return.
// Silent: callers report the failure in their own words.
[[nodiscard]] bool IsValidUtf8(std::string_view value);

}  // namespace usage_analytics
