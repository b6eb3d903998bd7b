/*
 * Routes debug text to the sink set by SetDebugSink, or to the system debugger channel when no
 * sink is set.
 */
#include "platform/DebugOutput.h"

#include "platform/common/DebugChannel.h"

#include <memory>
#include <mutex>

namespace platform {
namespace {

std::mutex g_sinkMutex;
std::shared_ptr<DebugSink> g_sink;

}  // namespace

void OutputDebugString(std::wstring_view text) {
    std::shared_ptr<DebugSink> sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        // The sink is copied under the lock, so it runs unlocked and stays alive even if another
        // thread replaces it meanwhile.
        sink = g_sink;
    }
    if (sink) {
        (*sink)(text);
        return;
    }
    detail::WriteDebugChannel(text);
}

void SetDebugSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = sink ? std::make_shared<DebugSink>(std::move(sink)) : nullptr;
}

}  // namespace platform
