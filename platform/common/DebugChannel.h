#pragma once
// The system's own debugger channel, written when no test sink is set: one
// implementation per target (standard error on Linux, OutputDebugStringW on
// Windows). The sink itself is shared (common/DebugOutput.cpp).
#include <string_view>

namespace platform::detail {

void WriteDebugChannel(std::wstring_view text);

}  // namespace platform::detail
