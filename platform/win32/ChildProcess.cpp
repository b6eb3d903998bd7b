// The Windows form: CreateProcessW with the command line exactly as given
// (the child splits it itself), hidden, its three standard handles on
// anonymous pipes. Only the child's three ends are inheritable, and where the
// system allows it (Vista and later) the child inherits those three handles
// and nothing else, so a process started by another thread at the same time
// cannot keep our pipes open. The handles sit in the descriptor slots of the
// header; `errorCode` is the system error code. There is no execute bit to
// set, and a crash is the exception code (0xC0000005 ...), not 128 + signal.
#include "platform/ChildProcess.h"

#include "platform/win32/Win32.h"

#include <utility>
#include <vector>

namespace platform {
namespace {

void CloseSlot(int& slot) {
    if (slot >= 0) ::CloseHandle(win32::IntToHandle(slot));
    slot = -1;
}

void CloseHandleIfAny(HANDLE& h) {
    if (h) ::CloseHandle(h);
    h = nullptr;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;

    // The end this process keeps (the read end when `parentReads`) must not
    // be inherited.
    bool Create(bool parentReads) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        if (!::CreatePipe(&read, &write, &sa, 0)) return false;
        return ::SetHandleInformation(parentReads ? read : write, HANDLE_FLAG_INHERIT, 0) != FALSE;
    }
    void Close() {
        CloseHandleIfAny(read);
        CloseHandleIfAny(write);
    }
};

// The list of handles the child may inherit, when the system supports one.
class InheritList {
public:
    explicit InheritList(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        using InitFn = BOOL(WINAPI*)(LPPROC_THREAD_ATTRIBUTE_LIST, DWORD, DWORD, PSIZE_T);
        using UpdateFn = BOOL(WINAPI*)(LPPROC_THREAD_ATTRIBUTE_LIST, DWORD, DWORD_PTR, PVOID, SIZE_T, PVOID, PSIZE_T);
        auto init = win32::SystemFunction<InitFn>(L"kernel32.dll", "InitializeProcThreadAttributeList");
        auto update = win32::SystemFunction<UpdateFn>(L"kernel32.dll", "UpdateProcThreadAttribute");
        m_delete = win32::SystemFunction<DeleteFn>(L"kernel32.dll", "DeleteProcThreadAttributeList");
        if (!init || !update || !m_delete) return;
        SIZE_T size = 0;
        init(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (size == 0 || !init(list, 1, 0, &size)) return;
        if (!update(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, m_handles.data(), m_handles.size() * sizeof(HANDLE),
                    nullptr, nullptr)) {
            m_delete(list);
            return;
        }
        m_list = list;
    }
    ~InheritList() {
        if (m_list) m_delete(m_list);
    }
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_list; }

private:
    using DeleteFn = VOID(WINAPI*)(LPPROC_THREAD_ATTRIBUTE_LIST);
    std::vector<HANDLE> m_handles;  // must outlive the list
    std::vector<unsigned char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
    DeleteFn m_delete = nullptr;
};

}  // namespace

ChildProcess::~ChildProcess() {
    Close();
    if (m_processHandle >= 0) ::CloseHandle(win32::IntToHandle(m_processHandle));
}

bool ChildProcess::Start(const std::wstring& commandLine, int& errorCode) {
    errorCode = 0;
    if (commandLine.find_first_not_of(L" \t") == std::wstring::npos) {
        errorCode = ERROR_FILE_NOT_FOUND;
        return false;
    }
    Pipe out, err, in;
    if (!out.Create(true) || !err.Create(true) || !in.Create(false)) {
        errorCode = static_cast<int>(::GetLastError());
        out.Close();
        err.Close();
        in.Close();
        return false;
    }

    InheritList inherit({in.read, out.write, err.write});
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = inherit.get() ? sizeof si : sizeof si.StartupInfo;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.StartupInfo.wShowWindow = SW_HIDE;
    si.StartupInfo.hStdInput = in.read;
    si.StartupInfo.hStdOutput = out.write;
    si.StartupInfo.hStdError = err.write;
    si.lpAttributeList = inherit.get();

    // The system may write into the command-line buffer.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    PROCESS_INFORMATION pi{};
    const BOOL created =
        ::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE,
                         inherit.get() ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr, &si.StartupInfo, &pi);
    const DWORD error = ::GetLastError();

    // The child's ends belong to the child only.
    CloseHandleIfAny(in.read);
    CloseHandleIfAny(out.write);
    CloseHandleIfAny(err.write);
    if (!created) {
        errorCode = static_cast<int>(error);
        out.Close();
        err.Close();
        in.Close();
        return false;
    }
    ::CloseHandle(pi.hThread);
    Close();
    if (m_processHandle >= 0) ::CloseHandle(win32::IntToHandle(m_processHandle));
    m_processHandle = reinterpret_cast<intptr_t>(pi.hProcess);
    m_pid = static_cast<int>(pi.dwProcessId);
    m_stdin = win32::HandleToInt(in.write);
    m_stdout = win32::HandleToInt(out.read);
    m_stderr = win32::HandleToInt(err.read);
    m_reaped = false;
    m_exitCode = kStillActive;
    return true;
}

long ChildProcess::ReadStdout(char* buffer, size_t size) {
    if (m_stdout < 0) return -1;
    const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (::ReadFile(win32::IntToHandle(m_stdout), buffer, want, &got, nullptr)) return static_cast<long>(got);
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // every writer has closed its end
}

uint32_t ChildProcess::ExitCode() {
    if (m_processHandle < 0 || m_reaped) return m_exitCode;
    HANDLE process = win32::IntToHandle(m_processHandle);
    // A program may itself exit with 259; only the signalled handle says it ended.
    if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return kStillActive;
    DWORD code = 1;
    ::GetExitCodeProcess(process, &code);
    m_exitCode = code;
    m_reaped = true;
    return m_exitCode;
}

uint32_t ChildProcess::Wait() {
    if (m_processHandle < 0 || m_reaped) return m_exitCode;
    if (::WaitForSingleObject(win32::IntToHandle(m_processHandle), INFINITE) != WAIT_OBJECT_0) {
        m_exitCode = 1;
        m_reaped = true;
        return m_exitCode;
    }
    return ExitCode();
}

void ChildProcess::CloseStdin() { CloseSlot(m_stdin); }

void ChildProcess::Close() {
    CloseSlot(m_stdin);
    CloseSlot(m_stdout);
    CloseSlot(m_stderr);
}

}  // namespace platform
