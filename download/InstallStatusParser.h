#pragma once
// The package's status lines turned into install events (2002-2004) and
// product information (3000-3009). A block of output is parsed on its own,
// line by line; see StatusLine for how values are read.
#include "download/StageCallback.h"

#include <array>
#include <cstdint>
#include <string_view>

// What the parser remembers between blocks (and, for CInstaller, between runs).
struct InstallStatusState {
    uint32_t codePage = 0;                    // "Encode=": 0 (ANSI), 65001 or a number given by the package
    std::array<int32_t, 3> version{0, 0, 0};  // "InstallVersion=a.b.c"
};

// Returns 0, or for the last outcome line of the block: 1 ("State=Success")
// or 1000 ("State=Fail", "Error=").
[[nodiscard]] int ParseInstallStatus(std::wstring_view block, const StageCallback& callback, InstallStatusState& state);
