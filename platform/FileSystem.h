#pragma once
// File-system services in the system's terms. Paths are wide; they are
// encoded in the ANSI code page (UTF-8) for the kernel.
#include <cstdint>
#include <string>

namespace platform {

std::string NativePath(const std::wstring& path);

bool PathExists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
// Creates one folder level (mode 0755). True when created.
bool CreateDirectory(const std::wstring& path);
bool DeleteFile(const std::wstring& path);
// Creates the file empty, replacing one that exists (read and write access).
bool CreateEmptyFile(const std::wstring& path);
// Overwrites the target; keeps the source's permission bits.
bool CopyFile(const std::wstring& from, const std::wstring& to);
// Size in bytes, or -1 when the file cannot be read.
int64_t FileSize(const std::wstring& path);

struct DiskSpace {
    uint64_t freeBytesAvailable = 0;  // what the caller may use
    uint64_t totalBytes = 0;
    uint64_t totalFreeBytes = 0;
};
// statvfs on the nearest existing ancestor of `folder`. On failure returns
// false and sets `errorCode` to the errno value.
bool GetDiskFreeSpace(const std::wstring& folder, DiskSpace& out, long& errorCode);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`.
bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes);
// Whole file; false when it cannot be read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

}  // namespace platform
