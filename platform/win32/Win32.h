#pragma once
// The Windows API for the files of this folder only. Several platform
// functions share their names with the API's character-set macros
// (GetCommandLine, CreateDirectory, FindResource ...); SystemNameMacros.h
// removes those macros so that the platform names stay what the headers
// declare, and the API is always called by its explicit wide name. A file
// that includes more system headers after this one (shlwapi.h, urlmon.h ...)
// includes SystemNameMacros.h again after them.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/SystemNameMacros.h"

namespace platform::win32 {

// Handles travel through the platform headers as int or intptr_t (the
// descriptor slots of the POSIX build); a handle value always fits 32 bits.
inline int HandleToInt(HANDLE h) {
    return h == nullptr || h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(h));
}
inline HANDLE IntToHandle(intptr_t value) { return value < 0 ? nullptr : reinterpret_cast<HANDLE>(value); }

// A function of a system library that older Windows versions lack, looked up
// at run time so that the program still starts there.
template <typename Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
    HMODULE m = ::GetModuleHandleW(module);
    if (!m) m = ::LoadLibraryExW(module, nullptr, 0x800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
    if (!m) m = ::LoadLibraryW(module);
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name))) : nullptr;
}

}  // namespace platform::win32
