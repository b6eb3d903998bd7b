// Lines go to the debugger output channel (OutputDebugStringW), where a
// debugger or a debug-output viewer reads them; nothing is written to
// standard error.
#include "platform/common/DebugChannel.h"

#include "platform/win32/Win32.h"

#include <string>

namespace platform::detail {

void WriteDebugChannel(std::wstring_view text) {
    const std::wstring line(text);  // the system wants a terminated string
    ::OutputDebugStringW(line.c_str());
}

}  // namespace platform::detail
