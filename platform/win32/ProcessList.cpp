// A process snapshot; the executable file name is the one the snapshot
// reports. Names compare exactly (case-sensitive, no linguistic rules).
#include "platform/ProcessList.h"

#include "platform/win32/Win32.h"

#include <tlhelp32.h>
#include "platform/SystemNameMacros.h"

#include <cwchar>

namespace platform {

int FindProcessByExeName(const std::wstring& exeName) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int found = 0;
    // The first entry is the idle process.
    if (::Process32FirstW(snapshot, &entry)) {
        while (::Process32NextW(snapshot, &entry)) {
            if (std::wcscmp(entry.szExeFile, exeName.c_str()) == 0) {
                found = static_cast<int>(entry.th32ProcessID);
                break;
            }
        }
    }
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace platform
