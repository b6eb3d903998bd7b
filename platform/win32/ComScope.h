#pragma once
// COM for the calling thread for as long as the object lives, for the
// platform functions that need it whether or not their caller initialised
// it. A thread already in the other apartment model is used as it is.
#include "platform/win32/Win32.h"

#include <objbase.h>

namespace platform::win32 {

class ComScope {
public:
    ComScope() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result)) ::CoUninitialize();  // S_FALSE too: every success is counted
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_result;
};

}  // namespace platform::win32
