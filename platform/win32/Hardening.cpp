// Library-search hardening for this process (the POSIX build cleans the
// environment of the processes it starts instead): libraries are searched in
// the system folder only, the current folder leaves the search path, and the
// system libraries that the process loads late are loaded now by full path,
// so that a file of the same name beside the program (a download folder is
// full of strangers) is never picked up.
#include "platform/Hardening.h"

#include "platform/win32/Win32.h"

#include <string>

namespace platform {
namespace {

constexpr DWORD kSearchSystem32 = 0x800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

constexpr const wchar_t* kPreloaded[] = {
    L"\\version.dll", L"\\ws2_32.dll",  L"\\sxs.dll",     L"\\dwmapi.dll",
    L"\\msimg32.dll", L"\\ieframe.dll", L"\\ws2help.dll", L"\\WindowsCodecs.dll",
};

}  // namespace

void HardenLibrarySearch() {
    wchar_t system[MAX_PATH] = {};
    const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring systemDir = n > 0 && n < MAX_PATH ? std::wstring(system, n) : std::wstring();

    // Both entry points are missing on systems without the search-path update.
    using SetDefaultDirsFn = BOOL(WINAPI*)(DWORD);
    if (auto setDefault = win32::SystemFunction<SetDefaultDirsFn>(L"kernel32.dll", "SetDefaultDllDirectories"))
        setDefault(kSearchSystem32);
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
    if (auto setDllDirectory = win32::SystemFunction<SetDllDirectoryFn>(L"kernel32.dll", "SetDllDirectoryW"))
        setDllDirectory(L"");

    if (systemDir.empty()) return;
    // Never unloaded: the point is that the name is taken for the process.
    for (const wchar_t* name : kPreloaded) ::LoadLibraryW((systemDir + name).c_str());
}

}  // namespace platform
