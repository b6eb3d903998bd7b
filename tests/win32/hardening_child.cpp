// Reports where libraries come from, for the hardening test:
//   hardening_child [harden]
// With "harden" it first runs the library-search hardening. Prints, one per
// line, "<name>=<full path of the loaded module>" (or "<name>=-") for each
// library the hardening preloads, then "fake=loaded" or "fake=refused" for
// a LoadLibrary of zx_win32_fake_library.dll, which lies beside it.
#include "platform/Hardening.h"
#include "platform/Text.h"
#include "platform/win32/Win32.h"

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wcscmp(argv[1], L"harden") == 0) platform::HardenLibrarySearch();
    std::string out;
    for (const wchar_t* name : {L"version.dll", L"ws2_32.dll", L"sxs.dll", L"dwmapi.dll", L"msimg32.dll",
                                L"ieframe.dll", L"ws2help.dll", L"WindowsCodecs.dll"}) {
        wchar_t path[MAX_PATH] = L"-";
        if (HMODULE module = ::GetModuleHandleW(name)) ::GetModuleFileNameW(module, path, MAX_PATH);
        out += platform::WideToUtf8(name) + "=" + platform::WideToUtf8(path) + "\n";
    }
    out += ::LoadLibraryW(L"zx_win32_fake_library.dll") ? "fake=loaded\n" : "fake=refused\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    return 0;
}
