#include "platform/PipeWait.h"

#include <poll.h>

#include <cerrno>

namespace platform {

bool WaitReadable(int fd, int timeoutMs) {
    if (fd < 0) return true;  // a read fails at once
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r > 0) return true;  // POLLIN, POLLHUP, POLLERR or POLLNVAL: read() returns at once
        if (r == 0) return false;
        if (errno != EINTR) return true;
    }
}

}  // namespace platform
