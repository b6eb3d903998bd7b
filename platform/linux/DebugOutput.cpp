#include "platform/DebugOutput.h"

#include "platform/Text.h"

#include <unistd.h>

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
        sink = g_sink;
    }
    if (sink) {
        (*sink)(text);
        return;
    }
    const std::string bytes = WideToUtf8(text);
    // One write call so lines from different threads do not interleave.
    [[maybe_unused]] const ssize_t w = ::write(2, bytes.data(), bytes.size());
}

void SetDebugSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = sink ? std::make_shared<DebugSink>(std::move(sink)) : nullptr;
}

}  // namespace platform
