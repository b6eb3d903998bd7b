/*
 * Makes a cross-process named mutex from an exclusive, non-blocking flock on a file in the runtime
 * directory. The descriptor in m_fd is the held state, and Release or destruction gives it up.
 */
#include "platform/NamedMutex.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

NamedMutex::~NamedMutex() { Release(); }

bool NamedMutex::TryAcquire(const std::wstring& name) {
    if (m_fd >= 0) return true;
    const std::wstring dir = GetRuntimeDir();
    if (dir.empty()) return false;
    std::string file;
    // Slashes and backslashes become '_' so that the name stays a single file inside the runtime
    // directory.
    for (unsigned char c : WideToUtf8(name)) file.push_back(c == '/' || c == '\\' ? '_' : static_cast<char>(c));
    const std::string path = WideToUtf8(dir) + "/" + file + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void NamedMutex::Release() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace platform
