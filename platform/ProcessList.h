#pragma once
#include <string>

namespace platform {

// Process id of a running process (other than this one's parent-less idle
// entry) whose executable file name equals `exeName` exactly; 0 when none.
// The name comes from /proc/PID/exe, or argv[0] when that cannot be read.
int FindProcessByExeName(const std::wstring& exeName);

}  // namespace platform
