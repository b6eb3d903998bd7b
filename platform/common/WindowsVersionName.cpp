#include "platform/SystemInfo.h"

// The route rule's names for the Windows version numbers; a pure mapping
// that both builds share (the Linux build keeps it for its tests).
namespace platform {

std::wstring WindowsVersionName(uint32_t major, uint32_t minor, uint32_t build, bool serverR2) {
    build &= 0xFFFF;
    if (major <= 4) return L"XP-";
    std::wstring name;
    if (major == 5) {
        if (minor == 0) name = L"2K";
        else if (minor == 1) name = L"XP";
        else if (minor == 2) name = serverR2 ? L"Server 2003 R2" : L"Server 2003";
        else name = L"XP+";
    } else if (major == 6) {
        if (minor == 0) name = L"Vista";
        else if (minor == 1) name = L"7";
        else if (minor == 2) name = L"8";
        else if (minor == 3) name = L"8.1";
        else name = L"8.1+";
    } else if (major == 10) {
        name = minor == 0 ? L"10" : L"10+";
    }
    if (name.empty()) name = std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build);
    return name;
}

}  // namespace platform
