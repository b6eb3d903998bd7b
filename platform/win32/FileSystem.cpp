// File-system services through the wide Windows API. NativePath gives the
// path in the real ANSI code page, for the few callers that must hand a
// narrow path on; characters outside that code page cannot survive it.
#include "platform/FileSystem.h"

#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <string>

namespace platform {
namespace {

// Lets other handles read, write, rename or delete the file while ours is open, as CreateEmptyFile
// and ReadWholeFile want.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An empty path yields INVALID_FILE_ATTRIBUTES without asking the system, so PathExists and
// IsDirectory both answer false for it.
DWORD Attributes(const std::wstring& path) {
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
}

// WriteFile takes a DWORD count, so the data go in pieces of at most 1 GiB, three calls for 3 GiB.
// A call that writes nothing returns false rather than spinning.
bool WriteAll(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::string NativePath(const std::wstring& path) { return WideToMultiByte(path, kCodePageAnsi); }

bool PathExists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::wstring& path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectory(const std::wstring& path) {
    return !path.empty() && ::CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool DeleteFile(const std::wstring& path) { return !path.empty() && ::DeleteFileW(path.c_str()) != FALSE; }

bool CreateEmptyFile(const std::wstring& path) {
    if (path.empty()) return false;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

bool CopyFile(const std::wstring& from, const std::wstring& to) {
    // A folder source is refused; FALSE as the last argument lets the copy overwrite an existing
    // destination.
    if (from.empty() || to.empty() || IsDirectory(from)) return false;
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

int64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool GetDiskFreeSpace(const std::wstring& folder, DiskSpace& out, long& errorCode) {
    std::wstring p = folder;
    // The nearest existing ancestor answers for a folder not yet created.
    while (!p.empty() && !IsDirectory(p)) {
        const size_t slash = p.find_last_of(L"\\/");
        if (slash == std::wstring::npos) {
            p.clear();
        } else if (slash == 2 && p[1] == L':') {
            p.resize(3);  // the drive's root, "C:\"
            break;
        } else {
            p.resize(slash);
        }
    }
    ULARGE_INTEGER available{}, total{}, totalFree{};
    // An empty p passes null, which asks about the current folder's disk. errorCode is written
    // only on failure, and out only on success.
    if (!::GetDiskFreeSpaceExW(p.empty() ? nullptr : p.c_str(), &available, &total, &totalFree)) {
        errorCode = static_cast<long>(::GetLastError());
        return false;
    }
    out.freeBytesAvailable = available.QuadPart;
    out.totalBytes = total.QuadPart;
    out.totalFreeBytes = totalFree.QuadPart;
    return true;
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes) {
    // A trailing separator names a folder, not a file to replace.
    if (path.empty() || IsSeparator(path.back())) return false;
    // The temporary sits beside the target, named by process, thread and tick count. CREATE_NEW
    // below fails rather than reuse a name already taken.
    const std::wstring tmp = path + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                             std::to_wstring(::GetCurrentThreadId()) + L"_" + std::to_wstring(::GetTickCount());
    HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(h, bytes.data(), bytes.size());
    // Each call stands before "&& ok" so short-circuiting never skips it: the handle is flushed
    // and closed even after a failed write.
    ok = ::FlushFileBuffers(h) && ok;
    ok = ::CloseHandle(h) && ok;
    // Only a fully written, flushed file is renamed over the target. Otherwise the temporary is
    // removed and the target stays as it was.
    if (ok && ::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    ::DeleteFileW(tmp.c_str());
    return false;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    if (path.empty()) return false;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;  // a folder cannot be opened this way either
    // Cleared only after the open succeeds, so a missing file leaves the caller's string
    // unchanged. A read error returns false and keeps the bytes read so far.
    bytes.clear();
    char buf[65536];
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        bytes.append(buf, got);
    }
    ::CloseHandle(h);
    return ok;
}

}  // namespace platform
