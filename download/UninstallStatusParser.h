#pragma once
// The uninstaller's status lines turned into uninstall events (5002, 5003,
// 5005). A block of output is parsed on its own, line by line; see
// StatusLine for how values are read.
#include "download/StageCallback.h"

#include <cstdint>
#include <string_view>

// Returns 0, or for the last outcome line of the block: 1 ("State=Success")
// or 1000 ("State=Fail", "Error="). "Encode=" switches `codePage` between the
// ANSI code page (0) and UTF-8 (65001) for the blocks that follow.
[[nodiscard]] int ParseUninstallStatus(std::wstring_view block, const StageCallback& callback, uint32_t& codePage);
