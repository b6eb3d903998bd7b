// Prints its arguments as the run-time library and the system's splitter see
// them, for the quoting tests:
//   UTF-8 "crt" then each argument of wmain's argv, then "shell" then each
//   argument of CommandLineToArgvW(GetCommandLineW()); every item ends in a
//   null byte. With the argument --wait-stdin it then reads its standard
//   input to the end, writes "bye" to standard error and exits with the
//   number of its arguments.
#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

void Put(std::string& out, const std::wstring& item) {
    out += platform::WideToUtf8(item);
    out.push_back('\0');
}

void Write(HANDLE to, const std::string& bytes) {
    DWORD written = 0;
    ::WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::string out;
    Put(out, L"crt");
    bool wait = false;
    for (int i = 0; i < argc; ++i) {
        Put(out, argv[i]);
        if (std::wcscmp(argv[i], L"--wait-stdin") == 0) wait = true;
    }
    Put(out, L"shell");
    int count = 0;
    if (LPWSTR* shell = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) Put(out, shell[i]);
        ::LocalFree(shell);
    }
    Write(::GetStdHandle(STD_OUTPUT_HANDLE), out);
    if (wait) {
        char buffer[256];
        DWORD got = 0;
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {}
        Write(::GetStdHandle(STD_ERROR_HANDLE), "bye");
    }
    return argc - 1;
}
