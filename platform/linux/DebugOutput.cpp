#include "platform/common/DebugChannel.h"

#include "platform/Text.h"

#include <unistd.h>

#include <string>

namespace platform::detail {

void WriteDebugChannel(std::wstring_view text) {
    const std::string bytes = WideToUtf8(text);
    // One write call so lines from different threads do not interleave.
    [[maybe_unused]] const ssize_t w = ::write(2, bytes.data(), bytes.size());
}

}  // namespace platform::detail
