/*
 * Writes a buffer fully to standard output, retrying interrupted and short writes. SIGPIPE can be
 * ignored so that a closed pipe makes the write fail instead of ending the process.
 */
#include "platform/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

bool WriteStandardOutput(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
