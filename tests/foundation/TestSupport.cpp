#include "TestSupport.h"

#include "platform/Folders.h"
#include "utils/Registry.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/SystemNameMacros.h"
#else
#include <csignal>
#include <cstdlib>
#endif

namespace testsupport {
namespace {

// Every variable a test of this suite changes; IsolatedHome puts them back.
constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR",    "TMP",
                                      "TEMP", "APPDATA",         "DISPLAY",       "WAYLAND_DISPLAY", "ZX_DISPLAY"};

// The target-specific part: where the user's state lives and how it is
// pointed elsewhere.
#ifdef _WIN32

// The temporary folder follows TMP (then TEMP); the special folders come
// from the system and stay where they are.
void PointUserFoldersInto(const fs::path& root) {
    SetEnv("TMP", U8(root));
    SetEnv("TEMP", U8(root));
    UnsetEnv("APPDATA");
}

// The record is the real one under HKEY_CURRENT_USER, shared by every test
// of the run (which is why these tests hold a resource lock).
void ForgetProductRecord() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }

}  // namespace

int OpenHandleCount() {
    DWORD count = 0;
    return ::GetProcessHandleCount(::GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
}

const TargetFacts& Target() {
    static const TargetFacts facts{L"Windows", 0xC0000005u /* EXCEPTION_ACCESS_VIOLATION */, 0xFFFFFFFFu,
                                   L"C:\\data\\apps", ::GetACP()};
    return facts;
}

std::wstring SystemProgramsFolder() {
    // The environment the system sets up from the same settings, read
    // independently of the shell's folder functions.
    for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"})
        if (const auto value = GetEnv(variable); value && !value->empty()) return platform::Utf8ToWide(*value);
    return {};
}

#else

// HOME, the XDG folders and the temporary folder all follow the environment.
void PointUserFoldersInto(const fs::path& root) {
    fs::create_directories(root / "home");
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    SetEnv("HOME", U8(root / "home"));
    SetEnv("XDG_CONFIG_HOME", U8(root / "home/.config"));
    SetEnv("XDG_DATA_HOME", U8(root / "home/.local/share"));
    SetEnv("XDG_RUNTIME_DIR", U8(root / "runtime"));
    SetEnv("TMPDIR", U8(root));
    UnsetEnv("APPDATA");
}

// The record lives below XDG_CONFIG_HOME, which is already private.
void ForgetProductRecord() {}

}  // namespace

int OpenHandleCount() {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

const TargetFacts& Target() {
    static const TargetFacts facts{L"Linux", 128u + SIGSEGV, 255u, L"/data/apps", 65001u};
    return facts;
}

std::wstring SystemProgramsFolder() { return L"/opt"; }

#endif

fs::path MakeTempDir() {
    return testenv::Utf8Path(testenv::MakeTempFolder(testenv::Utf8(fs::temp_directory_path() / "") + "zxtest-", true));
}

void IsolatedHome::SetUp() {
    for (const char* var : kVariables) saved_.emplace_back(var, GetEnv(var));
    root = MakeTempDir();
    PointUserFoldersInto(root);
    ForgetProductRecord();
}

void IsolatedHome::TearDown() {
    ForgetProductRecord();
    for (const auto& [var, value] : saved_) {
        if (value) SetEnv(var, *value);
        else UnsetEnv(var);
    }
    saved_.clear();
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace testsupport
