#pragma once
// Shared pieces of the Windows-only tests: a private folder whose name holds
// spaces and Chinese characters, the helper programs built beside the test
// program, and a child's whole output.
#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/PipeWait.h"
#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace win32test {

inline void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else ::DeleteFileW(full.c_str());
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

// A new folder below the user's temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        static LONG counter = 0;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::wstring candidate = platform::GetTempPath() + L"zx 测试 " +
                                           std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(::InterlockedIncrement(&counter));
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) m_path = candidate;
        }
    }
    ~TempFolder() {
        if (!m_path.empty()) RemoveTree(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// A helper program of this folder: built into the test program's own folder.
inline std::wstring HelperProgram(const wchar_t* name) {
    return platform::PathRemoveFileName(platform::GetModuleFileName()) + L"\\" + name;
}

inline std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    ::CloseHandle(h);
    return bytes;
}

inline bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    ::CloseHandle(h);
    return ok;
}

// Everything the child writes to its standard output until every writer has
// closed it; its standard error is read and dropped on the way, so a chatty
// child never blocks on a full pipe.
inline std::string ReadAllOutput(platform::ChildProcess& child) {
    std::string out;
    int stderrFd = child.stderrFd();
    char buffer[4096];
    for (;;) {
        const int ready = platform::WaitReadable(child.stdoutFd(), stderrFd, 1000);
        if (ready & 2) {
            if (platform::ReadPipe(stderrFd, buffer, sizeof buffer) <= 0) stderrFd = -1;
        }
        if (ready & 1) {
            const long n = child.ReadStdout(buffer, sizeof buffer);
            if (n <= 0) return out;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
}

}  // namespace win32test
