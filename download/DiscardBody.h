#pragma once
// The write function of body-less requests: takes whatever libcurl hands it
// (header lines, when a request asks for them there) and keeps nothing.
#include <cstddef>

inline size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }
