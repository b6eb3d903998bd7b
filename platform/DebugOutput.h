#pragma once
// The debugger output channel. On Linux a finished line goes to standard
// error in one write call; tests may install a sink that captures lines.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

void OutputDebugString(std::wstring_view text);

using DebugSink = std::function<void(std::wstring_view)>;
// Replaces the destination for every thread; an empty sink restores stderr.
void SetDebugSink(DebugSink sink);

}  // namespace platform
