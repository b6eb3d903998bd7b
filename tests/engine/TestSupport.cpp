#include "TestSupport.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include "platform/SystemNameMacros.h"
#else
#include <csignal>
#include <cstdlib>
#endif

namespace fs = std::filesystem;

namespace enginetest {

// What the targets do differently: where the per-user state lives, the
// environment (the Windows run-time library keeps a copy of its own), and
// counting and ending processes, threads and handles.
#ifdef _WIN32

const char kSeparator[] = "\\";

namespace {

// The Linux folder for temporary files as this process sees it: through
// drive Z:, which Wine maps to the Linux root.
std::string TempBase() {
    const auto base = GetEnv("TMPDIR");
    std::string path = "Z:" + (base && !base->empty() ? *base : std::string("/tmp"));
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The temporary folder (where the uninstaller copy goes) follows TMP, then
// TEMP.
std::vector<std::pair<const char*, std::string>> PrivateVariables(const std::string& root) {
    return {{"TMP", root}, {"TEMP", root}};
}

}  // namespace

// The handles the engine could leak: files and pipes, processes and
// threads. The run-time library and the system also keep events and the like
// that they make on first use or first contention and keep for the life of
// the process; those are not counted. Every possible handle value is asked
// about, because Wine's process handle count is always zero; values are
// multiples of 4 handed out lowest first, so a test process's table stays
// far below the 16384 handles looked at.
int OpenDescriptorCount() {
    int n = 0;
    for (uintptr_t value = 4; value < 4 * 16384; value += 4) {
        const HANDLE h = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!::GetHandleInformation(h, &flags)) continue;
        ::SetLastError(NO_ERROR);
        const bool file = ::GetFileType(h) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
        if (file || ::GetProcessId(h) != 0 || ::GetThreadId(h) != 0) ++n;
    }
    return n;
}

int ThreadCount() {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    const DWORD self = ::GetCurrentProcessId();
    int n = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++n;
    ::CloseHandle(snapshot);
    return n;
}

bool SystemDownloadServiceKeepsState() { return true; }

#else

const char kSeparator[] = "/";

namespace {

std::string TempBase() {
    const auto base = GetEnv("TMPDIR");
    return base && !base->empty() ? *base : std::string("/tmp");
}

std::vector<std::pair<const char*, std::string>> PrivateVariables(const std::string& root) {
    fs::create_directories(Path(root + "/runtime"));
    fs::permissions(Path(root + "/runtime"), fs::perms::owner_all, fs::perm_options::replace);
    return {{"HOME", root + "/home"},
            {"XDG_CONFIG_HOME", root + "/home/.config"},
            {"XDG_DATA_HOME", root + "/home/.local/share"},
            {"XDG_RUNTIME_DIR", root + "/runtime"}};
}

}  // namespace

int OpenDescriptorCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

int ThreadCount() {
    // A sanitizer runtime starts a helper thread when the first thread is
    // created; make that happen before anything is counted.
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    // A joined thread can stay listed for a moment after join returns (the
    // kernel wakes the joiner before it has released the task): count until
    // two readings a few milliseconds apart agree.
    auto count = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    int n = count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int again = count();
        if (again == n) break;
        n = again;
    }
    return n;
}

bool SystemDownloadServiceKeepsState() { return false; }

#endif

fs::path Path(const std::string& utf8) { return testenv::Utf8Path(utf8); }

std::string Join(const std::string& folder, const std::string& relative) {
    std::string path = folder + kSeparator + relative;
    for (size_t i = folder.size(); i < path.size(); ++i)
        if (path[i] == '/') path[i] = kSeparator[0];
    return path;
}

TempDir::TempDir(const std::string& label) : testenv::TempDir(Join(TempBase(), "zx-" + label + "-"), true) {}

PrivateHome::PrivateHome(const std::string& root) {
    for (const auto& [name, value] : PrivateVariables(root)) {
        m_saved.emplace_back(name, GetEnv(name));
        fs::create_directories(Path(value));
        SetEnv(name, value);
    }
}

PrivateHome::~PrivateHome() {
    for (const auto& [name, value] : m_saved) {
        if (value) SetEnv(name, *value);
        else UnsetEnv(name);
    }
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) { SetEnv(name, value); }

ScopedEnv::~ScopedEnv() { UnsetEnv(m_name); }

std::string CopyInto(const std::string& folder, const std::string& file) {
    const fs::path source = Path(file);
    const std::u8string name = source.filename().u8string();
    const std::string copy = Join(folder, std::string(name.begin(), name.end()));
    fs::copy_file(source, Path(copy), fs::copy_options::overwrite_existing);
    return copy;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(Path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(Path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(Path(path), ec));
}

bool FinishesWithin(std::chrono::seconds timeout, const std::function<void()>& work,
                    const std::function<void()>& onTimeout) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread helper(std::move(task));
    if (done.wait_for(timeout) == std::future_status::ready) {
        helper.join();
        return true;
    }
    onTimeout();
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) helper.join();
    else helper.detach();  // still stuck: the test has failed anyway
    return false;
}

std::wstring Wide(const std::string& utf8) { return platform::Utf8ToWide(utf8); }
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

}  // namespace enginetest
