#pragma once
// The form body of one batch: "data_list=" + URL-encoded Base64 of the
// gzip-compressed batch text + "&gzip=1". Pure functions, thread-safe.
#include <optional>
#include <string>
#include <string_view>

namespace usage_analytics {

// zlib level 9, deflated, window bits 31 (gzip wrapper), memory level 8,
// default strategy; drained in 32 KiB chunks. Empty on failure, reported as a
// diagnostic line.
[[nodiscard]] std::optional<std::string> GzipCompress(std::string_view text);
// Standard alphabet with "=" padding, no line breaks.
[[nodiscard]] std::string Base64Encode(std::string_view bytes);
// Letters, digits and "-._~" stay; every other byte becomes %XX (upper case).
[[nodiscard]] std::string UrlEncode(std::string_view text);
[[nodiscard]] std::optional<std::string> EncodeBatchBody(std::string_view batchText);

}  // namespace usage_analytics
