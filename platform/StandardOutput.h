#pragma once
// The process's own standard output, written as is: no buffering and no
// translation (the C library on Windows puts a carriage return before every
// line feed of a text stream), so a console program can speak a line
// protocol byte for byte.
#include <cstddef>

namespace platform {

// False when not every byte could be written (the reader is gone).
bool WriteStandardOutput(const void* data, size_t size);

// A reader that goes away must not end the process: writes then just fail
// (SIGPIPE is ignored on Linux; Windows has no such signal).
void IgnoreBrokenPipe();

}  // namespace platform
