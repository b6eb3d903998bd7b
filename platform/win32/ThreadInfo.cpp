// Thread names: the description that current debuggers and crash dumps read
// (Windows 10 and later), and, when a debugger is attached, the naming
// exception that older debuggers understand. The whole name is kept, not the
// first 15 bytes that the POSIX build is limited to.
#include "platform/ThreadInfo.h"

#include "platform/Text.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

constexpr DWORD kSetThreadNameException = 0x406D1388;

#pragma pack(push, 8)
struct ThreadNameInfo {
    DWORD type;      // 0x1000
    LPCSTR name;     // in the ANSI code page
    DWORD threadId;  // -1: the calling thread
    DWORD flags;
};
#pragma pack(pop)

// Swallows the naming exception when the debugger passes it on, so that it
// never reaches the unhandled-exception filter.
LONG CALLBACK SwallowNamingException(EXCEPTION_POINTERS* info) {
    return info->ExceptionRecord->ExceptionCode == kSetThreadNameException ? EXCEPTION_CONTINUE_EXECUTION
                                                                           : EXCEPTION_CONTINUE_SEARCH;
}

void TellDebugger(const std::string& ansiName) {
    if (!::IsDebuggerPresent()) return;
    ThreadNameInfo info{0x1000, ansiName.c_str(), ::GetCurrentThreadId(), 0};
    PVOID handler = ::AddVectoredExceptionHandler(1, &SwallowNamingException);
    if (!handler) return;
    ::RaiseException(kSetThreadNameException, 0, sizeof info / sizeof(ULONG_PTR),
                     reinterpret_cast<const ULONG_PTR*>(&info));
    ::RemoveVectoredExceptionHandler(handler);
}

}  // namespace

uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }

uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

void SetCurrentThreadName(const std::string& name) {
    const std::wstring wide = Utf8ToWide(name);
    using SetDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    if (auto setDescription = win32::SystemFunction<SetDescriptionFn>(L"kernel32.dll", "SetThreadDescription"))
        setDescription(::GetCurrentThread(), wide.c_str());
    TellDebugger(WideToMultiByte(wide, kCodePageAnsi));
}

}  // namespace platform
