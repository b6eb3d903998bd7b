// What a debugger sees of a process: the lines of the debugger output
// channel, and the thread-naming notice, which must not harm the process
// when the debugger passes it back unhandled.
#include "Win32TestSupport.h"

#include "platform/CommandLine.h"

#include <vector>

namespace {

using win32test::HelperProgram;

struct Session {
    std::vector<std::wstring> lines;       // debugger output, as delivered
    std::vector<std::string> threadNames;  // from naming notices
    DWORD exitCode = 0;
    bool ended = false;
};

// Runs the helper under this process as its debugger until it exits.
Session Debug(const std::wstring& program) {
    Session session;
    std::wstring commandLine = platform::JoinCommandLine({program});
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                          nullptr, &si, &pi))
        return session;
    DEBUG_EVENT event{};
    while (!session.ended && ::WaitForDebugEvent(&event, 20000)) {
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const auto& s = event.u.DebugString;
            const size_t unit = s.fUnicode ? 2 : 1;
            std::vector<char> bytes(s.nDebugStringLength * unit);
            SIZE_T got = 0;
            ::ReadProcessMemory(pi.hProcess, s.lpDebugStringData, bytes.data(), bytes.size(), &got);
            std::wstring text = s.fUnicode ? std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), got / 2)
                                           : platform::MultiByteToWide(std::string_view(bytes.data(), got), 0);
            while (!text.empty() && text.back() == L'\0') text.pop_back();
            session.lines.push_back(text);
            break;
        }
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
            if (record.ExceptionCode == 0x406D1388 && record.NumberParameters >= 2) {
                char name[64] = {};
                SIZE_T got = 0;
                ::ReadProcessMemory(pi.hProcess, reinterpret_cast<const void*>(record.ExceptionInformation[1]), name,
                                    sizeof name - 1, &got);
                session.threadNames.push_back(name);
                answer = DBG_EXCEPTION_NOT_HANDLED;  // as a debugger that does not know the notice does
            } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
                answer = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        }
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile) ::CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) ::CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            session.exitCode = event.u.ExitProcess.dwExitCode;
            session.ended = true;
            break;
        default: break;
        }
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return session;
}

TEST(Debugger, SeesTheOutputLinesAndAThreadNameThatDoesNoHarm) {
    const Session session = Debug(HelperProgram(L"zx_win32_debug_child.exe"));
    ASSERT_TRUE(session.ended);
    EXPECT_EQ(session.exitCode, 7u) << "the naming notice, passed back unhandled, must not end the process";
    ASSERT_EQ(session.threadNames.size(), 1u);
    EXPECT_EQ(session.threadNames[0].rfind("ABDEF ", 0), 0u) << session.threadNames[0];
    ASSERT_EQ(session.lines.size(), 1u);
    // Delivered in the ANSI code page by older systems: compare the ASCII part.
    EXPECT_EQ(session.lines[0].rfind(L"<P00042>(Utils::Thread::CallBack): THREAD BEGIN ", 0), 0u)
        << platform::WideToUtf8(session.lines[0]);
    EXPECT_EQ(session.lines[0].substr(session.lines[0].size() - 2), L"\r\n");
}

}  // namespace
