#include "platform/ThreadInfo.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

uint32_t CurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void SetCurrentThreadName(const std::string& name) {
    // The kernel keeps 15 bytes; cut on a UTF-8 character boundary.
    size_t n = name.size() < 15 ? name.size() : 15;
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    ::pthread_setname_np(::pthread_self(), name.substr(0, n).c_str());
}

}  // namespace platform
