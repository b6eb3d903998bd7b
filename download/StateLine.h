#pragma once
// The "State=" line that the package and the uninstaller print alike:
// "Success" or "Fail" (white space around it ignored) ends the run.
#include "download/StageCallback.h"

#include <cstdint>
#include <string_view>

// Sends `successCode` for "Success" or `failCode` with `failText` for "Fail";
// returns 1 or 1000 accordingly, or 0 (nothing sent) for any other value.
[[nodiscard]] int ReportStateLine(std::wstring_view value, const StageCallback& callback, int32_t successCode,
                                  int32_t failCode, const wchar_t* failText);
