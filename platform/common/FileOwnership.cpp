#include "platform/File.h"

#include <utility>

// Owning and handing over an open file is the same on every system; only
// opening, reading, writing and closing differ.
namespace platform {

File::~File() { Close(); }

File::File(File&& other) noexcept : m_handle(std::exchange(other.m_handle, kClosed)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, kClosed);
    }
    return *this;
}

}  // namespace platform
