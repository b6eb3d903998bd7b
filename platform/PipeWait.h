#pragma once
// Waiting on the read end of a pipe without reading it, so that a reader can
// look at other state (is the writer still alive?) between waits instead of
// blocking in read() for as long as any process holds the write end.
namespace platform {

// True when a read of `fd` will not block: data is waiting, the stream has
// ended, or the descriptor is in error (or invalid). False when nothing
// happened within `timeoutMs` milliseconds.
[[nodiscard]] bool WaitReadable(int fd, int timeoutMs);

}  // namespace platform
