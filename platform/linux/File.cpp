/*
 * Backs File with a POSIX descriptor stored in the integer handle. Open closes any previous
 * descriptor and then opens one in the requested mode. Read, Write, Seek and Size act on that
 * descriptor until Close resets the handle to kClosed.
 */
#include "platform/File.h"

#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

int Descriptor(intptr_t handle) { return static_cast<int>(handle); }

// Append and Truncate create a missing file. An out-of-range mode falls back to read-only.
int OpenFlags(File::Mode mode) {
    switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Append: return O_RDWR | O_APPEND | O_CREAT;
    case File::Mode::Truncate: return O_RDWR | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

}  // namespace

// The path is converted to UTF-8. The descriptor is close-on-exec so spawned children do not
// inherit it, and an interrupted open is retried.
bool File::Open(const std::wstring& path, Mode mode) {
    Close();
    if (path.empty()) return false;
    const std::string native = NativePath(path);
    int fd = -1;
    do {
        fd = ::open(native.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // Reading opens a folder without complaint; it is still not a file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // This is a hint that reads run front to back; its result does not affect Open.
    if (mode == Mode::Read) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_handle = fd;
    return true;
}

void File::Close() {
    if (m_handle == kClosed) return;
    ::close(Descriptor(m_handle));
    m_handle = kClosed;
}

// The result is 0 at end of file and -1 on error or when the file is not open.
int64_t File::Read(void* buffer, size_t size) {
    if (!IsOpen()) return -1;
    for (;;) {
        const ssize_t r = ::read(Descriptor(m_handle), buffer, size);
        if (r < 0 && errno == EINTR) continue;
        return static_cast<int64_t>(r);
    }
}

// The loop resubmits whatever a partial write left over until every byte is written or an error
// occurs.
bool File::Write(const void* data, size_t size) {
    if (!IsOpen()) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = ::write(Descriptor(m_handle), bytes, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;  // 0 would repeat for ever
        bytes += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

// Writes go straight to the kernel; there is no buffer of ours to push.
bool File::Flush() { return IsOpen(); }

// Only absolute positions are accepted. It succeeds only when lseek lands exactly on a
// non-negative offset.
bool File::Seek(int64_t offset) {
    return IsOpen() && offset >= 0 && ::lseek(Descriptor(m_handle), static_cast<off_t>(offset), SEEK_SET) == offset;
}

int64_t File::Size() const {
    struct stat st {};
    if (!IsOpen() || ::fstat(Descriptor(m_handle), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// rename replaces an existing target in one step, but fails between different file systems.
bool MoveFileReplacing(const std::wstring& from, const std::wstring& to) {
    if (from.empty() || to.empty()) return false;
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

}  // namespace platform
