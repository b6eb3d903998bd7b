#include "platform/PipeWait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool WaitReadable(int fd, int timeoutMs) {
    if (fd < 0) return true;  // a read fails at once
    return WaitReadable(fd, -1, timeoutMs) != 0;
}

int WaitReadable(int first, int second, int timeoutMs) {
    // poll skips negative descriptors.
    pollfd p[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, 2, timeoutMs);
        if (r > 0) {
            // POLLIN, POLLHUP, POLLERR or POLLNVAL: read() returns at once.
            return (p[0].revents != 0 ? 1 : 0) | (p[1].revents != 0 ? 2 : 0);
        }
        if (r == 0) return 0;
        if (errno != EINTR) return (first >= 0 ? 1 : 0) | (second >= 0 ? 2 : 0);
    }
}

long ReadPipe(int fd, char* buffer, size_t size) {
    for (;;) {
        const ssize_t r = ::read(fd, buffer, size);
        if (r < 0 && errno == EINTR) continue;
        return static_cast<long>(r);
    }
}

}  // namespace platform
