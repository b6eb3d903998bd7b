// The real version numbers come from ntdll (RtlGetVersion), which, unlike
// GetVersionEx, does not answer with the version a manifest asks for; the
// R2 server edition is the system metric SM_SERVERR2. The locale is the
// user-default locale's ISO 639 and ISO 3166 names.
#include "platform/SystemInfo.h"

#include "platform/win32/Win32.h"

namespace platform {
namespace {

struct VersionNumbers {
    bool known = false;
    uint32_t major = 0, minor = 0, build = 0;
};

VersionNumbers ReadVersionNumbers() {
    VersionNumbers v;
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return v;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    if (auto get =
            reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))) {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        if (get(&info) == 0) {
            v = {true, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
            return v;
        }
    }
    // Older systems: the numbers the loader keeps, with flags in the build's
    // high bits.
    using NumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    if (auto get =
            reinterpret_cast<NumbersFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers")))) {
        DWORD major = 0, minor = 0, build = 0;
        get(&major, &minor, &build);
        v = {true, major, minor, build & 0xFFFF};
    }
    return v;
}

}  // namespace

std::optional<WindowsVersionNumbers> GetWindowsVersionNumbers() {
    const VersionNumbers v = ReadVersionNumbers();
    if (!v.known) return std::nullopt;
    return WindowsVersionNumbers{v.major, v.minor, v.build, ::GetSystemMetrics(SM_SERVERR2) != 0};
}

OsVersionName GetOsVersionName() {
    OsVersionName out{L"Windows", L"XP-"};
    if (const auto v = GetWindowsVersionNumbers())
        out.version = WindowsVersionName(v->major, v->minor, v->build, v->serverR2);
    return out;
}

bool Is64BitSystem() {
    // A 64-bit process runs only on a 64-bit system; it is not under WOW64,
    // so the WOW64 question would answer "no" for it.
    if constexpr (sizeof(void*) == 8) return true;
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 = win32::SystemFunction<IsWow64Fn>(L"kernel32.dll", "IsWow64Process");
    if (!isWow64) return false;
    BOOL wow64 = FALSE;
    if (isWow64(::GetCurrentProcess(), &wow64)) return wow64 != FALSE;
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

std::wstring GetUserLocaleName() {
    wchar_t language[16] = {}, country[16] = {};
    if (!::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, 16) ||
        !::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, country, 16))
        return {};
    return std::wstring(language) + L"-" + country;
}

}  // namespace platform
