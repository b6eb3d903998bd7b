#pragma once
// The package address as libcurl takes it. It is handed to libcurl, not a
// path the engine opens: a file address ("file:///") keeps the ANSI code page,
// in which libcurl opens the local path; any other address is sent as UTF-8.
#include <string>

namespace download {

[[nodiscard]] std::string CurlAddress(const std::wstring& url);

}  // namespace download
