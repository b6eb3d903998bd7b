#include "platform/StandardOutput.h"

#include "platform/win32/Win32.h"

namespace platform {

bool WriteStandardOutput(const void* data, size_t size) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// A pipe whose reader is gone makes WriteFile fail; nothing to set up.
void IgnoreBrokenPipe() {}

}  // namespace platform
