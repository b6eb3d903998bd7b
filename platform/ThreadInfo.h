#pragma once
#include <cstdint>
#include <string>

namespace platform {

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();
// Names the calling thread for debuggers (first 15 bytes of the UTF-8 name).
void SetCurrentThreadName(const std::string& name);

}  // namespace platform
