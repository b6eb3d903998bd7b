// Lines go to the debugger output channel (OutputDebugStringW), where a
// debugger or a debug-output viewer reads them; nothing is written to
// standard error.
#include "platform/DebugOutput.h"

#include "platform/win32/Win32.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex g_sinkMutex;
std::shared_ptr<DebugSink> g_sink;

}  // namespace

void OutputDebugString(std::wstring_view text) {
    std::shared_ptr<DebugSink> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        (*sink)(text);
        return;
    }
    const std::wstring line(text);  // the system wants a terminated string
    ::OutputDebugStringW(line.c_str());
}

void SetDebugSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = sink ? std::make_shared<DebugSink>(std::move(sink)) : nullptr;
}

}  // namespace platform
