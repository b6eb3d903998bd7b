#pragma once
#include "platform/NamedMutex.h"

#include <string>

namespace Utils {

// Keeps a second installer from running: the first process to acquire the
// name holds it until Release() or exit.
class SingleInstance {
public:
    static constexpr wchar_t kPrefix[] = L"A2E224EA21B7DB14_";

    explicit SingleInstance(std::wstring name) : m_name(std::move(name)) {}

    // True when this process now holds the name.
    bool Acquire() { return m_mutex.TryAcquire(kPrefix + m_name); }
    bool held() const { return m_mutex.held(); }
    void Release() { m_mutex.Release(); }

private:
    std::wstring m_name;
    platform::NamedMutex m_mutex;
};

}  // namespace Utils
