#pragma once
// One open file, named by a wide path so that folder names outside the ANSI
// code page (a Chinese user name on an English system) still work. The only
// way code above the platform layer reads or writes file contents.
//
// Moves, never copies; closes on destruction.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class File {
public:
    enum class Mode {
        Read,      // existing file, reading only
        Append,    // created when missing; every write goes to the end; reads allowed
        Truncate,  // created or emptied; writing and reading
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // False (and closed) when the path is empty, names a folder, or cannot be
    // opened in that mode.
    bool Open(const std::wstring& path, Mode mode);
    bool IsOpen() const { return m_handle != kClosed; }
    void Close();

    // >0 bytes read, 0 at the end, -1 on error.
    int64_t Read(void* buffer, size_t size);
    // True when every byte was written.
    bool Write(const void* data, size_t size);
    // Pushes written bytes to the system (not to the disk).
    bool Flush();
    // Moves the read position to `offset` from the start.
    bool Seek(int64_t offset);
    // Current size in bytes, or -1.
    int64_t Size() const;

private:
    static constexpr intptr_t kClosed = -1;
    intptr_t m_handle = kClosed;  // a descriptor or a system handle
};

// Renames `from` to `to`, replacing `to` when it exists.
bool MoveFileReplacing(const std::wstring& from, const std::wstring& to);

}  // namespace platform
