#include "TestEnvironment.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <windows.h>

#include <cstdlib>

#include "platform/SystemNameMacros.h"

namespace testenv {

std::optional<std::string> GetEnv(const char* name) {
    const auto value = platform::GetEnv(platform::Utf8ToWide(name));
    if (!value) return std::nullopt;
    return platform::WideToUtf8(*value);
}

// An empty value removes the library's entry, but the system's keeps it;
// unsetting therefore clears the system's copy as well.
void SetEnv(const char* name, const std::string& value) {
    const std::wstring key = platform::Utf8ToWide(name), text = platform::Utf8ToWide(value);
    ::_wputenv_s(key.c_str(), text.c_str());
    ::SetEnvironmentVariableW(key.c_str(), text.c_str());
}

void UnsetEnv(const char* name) {
    const std::wstring key = platform::Utf8ToWide(name);
    ::_wputenv_s(key.c_str(), L"");
    ::SetEnvironmentVariableW(key.c_str(), nullptr);
}

void KillProcess(int pid) {
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return;
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, 10000);  // ended, not only asked to end
    ::CloseHandle(process);
}

// Wine's system library exports its version; Windows' does not.
bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

const char* WindowTestDisplay() { return "win32"; }

}  // namespace testenv
