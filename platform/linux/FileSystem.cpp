/*
 * Implements the file system helpers on POSIX calls, converting wide paths to UTF-8 with
 * NativePath. The helpers report failure as false or -1, and most treat an empty path the same
 * way. CopyFile, ReplaceFileAtomically and ReadWholeFile move data in a loop that retries EINTR.
 * CopyFile and ReplaceFileAtomically delete their partial output when a step fails.
 */
#include "platform/FileSystem.h"

#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {

std::string NativePath(const std::wstring& path) { return WideToUtf8(path); }

// stat follows symbolic links, so a dangling link counts as missing.
bool PathExists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates one level only; the call fails when the folder already exists or its parent is missing.
bool CreateDirectory(const std::wstring& path) { return !path.empty() && ::mkdir(NativePath(path).c_str(), 0755) == 0; }

bool DeleteFile(const std::wstring& path) { return !path.empty() && ::unlink(NativePath(path).c_str()) == 0; }

// An existing file is cut to zero length.
bool CreateEmptyFile(const std::wstring& path) {
    if (path.empty()) return false;
    const int fd = ::open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Only a regular file is copied. The target is truncated and overwritten in 64 KiB chunks.
bool CopyFile(const std::wstring& from, const std::wstring& to) {
    const int in = ::open(NativePath(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const std::string target = NativePath(to);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r == 0) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t off = 0; off < r;) {
            const ssize_t w = ::write(out, buf + off, static_cast<size_t>(r - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            off += w;
        }
        if (!ok) break;
    }
    ::fchmod(out, st.st_mode & 07777);
    ok = (::close(out) == 0) && ok;
    ::close(in);
    // On failure the target is removed, even one that existed before the copy.
    if (!ok) ::unlink(target.c_str());
    return ok;
}

int64_t FileSize(const std::wstring& path) {
    struct stat st {};
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// errorCode is set only when statvfs fails. Trailing slashes are trimmed, but a lone "/" is kept.
bool GetDiskFreeSpace(const std::wstring& folder, DiskSpace& out, long& errorCode) {
    std::string p = NativePath(folder);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st {};
    // The nearest existing ancestor answers for a folder not yet created.
    while (!p.empty() && ::stat(p.c_str(), &st) != 0) {
        const size_t slash = p.find_last_of('/');
        if (slash == std::string::npos) {
            p.clear();
        } else {
            // This walks up one level at a time: a missing "/home/u/new/sub" becomes "/home/u/new"
            // and then "/home/u", and a missing "/x" becomes "/".
            p.resize(slash == 0 ? 1 : slash);
        }
    }
    // A relative path with no existing part, such as "a/b", falls back to the current folder.
    if (p.empty()) p = ".";
    struct statvfs vfs {};
    if (::statvfs(p.c_str(), &vfs) != 0) {
        errorCode = errno;
        return false;
    }
    // f_bavail excludes blocks reserved for the superuser, while f_bfree includes them. Both are
    // counted in units of f_frsize.
    out.freeBytesAvailable = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    out.totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    out.totalFreeBytes = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    return true;
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes) {
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    std::random_device rd;
    // Keeping the temporary file beside the target leaves the rename on one file system. The pid
    // and a random number make the name distinct, and O_EXCL refuses to reuse an existing file.
    const std::string tmp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd());
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t off = 0; off < bytes.size();) {
        const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        off += static_cast<size_t>(w);
    }
    // Syncing before the rename keeps the new name from pointing at data that has not reached the
    // disk.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return true;
    ::unlink(tmp.c_str());
    return false;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The buffer is cleared only once the file is open. After a read error, it may hold the part
    // that was read.
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r == 0) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        bytes.append(buf, static_cast<size_t>(r));
    }
    ::close(fd);
    return true;
}

}  // namespace platform
