// Talks to a debugger through the platform layer, for the debugger tests:
// names its thread "ABDEF 下载", writes one line to the debugger output
// channel and exits with 7.
#include "platform/DebugOutput.h"
#include "platform/ThreadInfo.h"

int main() {
    platform::SetCurrentThreadName("ABDEF \xE4\xB8\x8B\xE8\xBD\xBD");
    platform::OutputDebugString(L"<P00042>(Utils::Thread::CallBack): THREAD BEGIN 中文\r\n");
    return 7;
}
