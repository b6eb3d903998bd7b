#pragma once
// A system-wide named lock for the current user, held until released or until
// the process dies: an advisory flock on a file in the per-user runtime folder.
#include <string>

namespace platform {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when this object now holds the name; false when another process
    // (or another object) holds it or the lock file cannot be made.
    bool TryAcquire(const std::wstring& name);
    void Release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace platform
