#pragma once
// Waiting on the read ends of pipes without reading them, so that a reader
// can look at other state (is the writer still alive?) between waits instead
// of blocking in read() for as long as any process holds the write end.
#include <cstddef>

namespace platform {

// True when a read of `fd` will not block: data is waiting, the stream has
// ended, or the descriptor is in error (or invalid). False when nothing
// happened within `timeoutMs` milliseconds.
[[nodiscard]] bool WaitReadable(int fd, int timeoutMs);

// The same for two descriptors at once; a negative descriptor is ignored.
// Returns a bit set: 1 when `first` is readable, 2 when `second` is; 0 after
// `timeoutMs` without either.
[[nodiscard]] int WaitReadable(int first, int second, int timeoutMs);

// One read of at most `size` bytes: >0 bytes read, 0 at the end of the
// stream, -1 on error.
long ReadPipe(int fd, char* buffer, size_t size);

}  // namespace platform
