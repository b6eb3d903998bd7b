// Files are opened for sharing reading, writing and deletion with others, so
// that a file can be renamed or deleted while another reader holds it, as on
// POSIX systems. Append opens with append-only write access, so the system
// itself puts every write at the end.
#include "platform/File.h"

#include "platform/win32/Win32.h"

namespace platform {
namespace {

HANDLE Handle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

bool File::Open(const std::wstring& path, Mode mode) {
    Close();
    if (path.empty()) return false;
    DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
    switch (mode) {
    case Mode::Read: break;
    case Mode::Append:
        access = FILE_APPEND_DATA | GENERIC_READ;
        disposition = OPEN_ALWAYS;
        break;
    case Mode::Truncate:
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    }
    // Without backup semantics a folder cannot be opened, which is the
    // answer we want for one.
    HANDLE h =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      disposition, mode == Mode::Read ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<intptr_t>(h);
    return true;
}

void File::Close() {
    if (m_handle == kClosed) return;
    ::CloseHandle(Handle(m_handle));
    m_handle = kClosed;
}

int64_t File::Read(void* buffer, size_t size) {
    if (!IsOpen()) return -1;
    const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(Handle(m_handle), buffer, want, &got, nullptr)) return -1;
    return static_cast<int64_t>(got);
}

bool File::Write(const void* data, size_t size) {
    if (!IsOpen()) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(Handle(m_handle), bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Writes go straight to the system; there is no buffer of ours to push.
bool File::Flush() { return IsOpen(); }

bool File::Seek(int64_t offset) {
    if (!IsOpen() || offset < 0) return false;
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return ::SetFilePointerEx(Handle(m_handle), to, nullptr, FILE_BEGIN) != FALSE;
}

int64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !::GetFileSizeEx(Handle(m_handle), &size)) return -1;
    return size.QuadPart;
}

bool MoveFileReplacing(const std::wstring& from, const std::wstring& to) {
    if (from.empty() || to.empty()) return false;
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

}  // namespace platform
