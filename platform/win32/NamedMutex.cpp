// A named kernel mutex in the session's namespace, created owned. The handle
// sits in the descriptor slot of the header. The name exists for as long as
// any process holds a handle to it, so a dead holder frees it at once.
#include "platform/NamedMutex.h"

#include "platform/win32/Win32.h"

namespace platform {

NamedMutex::~NamedMutex() { Release(); }

bool NamedMutex::TryAcquire(const std::wstring& name) {
    if (m_fd >= 0) return true;
    // A backslash would name a kernel namespace; it is a plain character here.
    std::wstring objectName = name;
    for (auto& c : objectName)
        if (c == L'\\' || c == L'/') c = L'_';
    HANDLE h = ::CreateMutexW(nullptr, TRUE, objectName.c_str());
    if (!h) return false;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return false;
    }
    m_fd = win32::HandleToInt(h);
    return true;
}

void NamedMutex::Release() {
    if (m_fd < 0) return;
    HANDLE h = win32::IntToHandle(m_fd);
    ::ReleaseMutex(h);  // fails harmlessly on another thread; closing the last handle frees the name
    ::CloseHandle(h);
    m_fd = -1;
}

}  // namespace platform
