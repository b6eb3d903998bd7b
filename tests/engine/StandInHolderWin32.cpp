// The holder is created with every inheritable handle inherited and this
// process's standard handles as its own, as a package that starts a program
// without redirecting it does.
#include "StandInHolder.h"

#include <windows.h>

#include <vector>

namespace standin {

bool StartHolder(const std::wstring& program, const std::wstring& pidFile) {
    const std::wstring commandLine = L"\"" + program + L"\" --hold \"" + pidFile + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

}  // namespace standin
