#include "Wine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace dltest {

#ifdef _WIN32
// Wine's system library exports its version; Windows' does not.
bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
bool RunningUnderWine() { return false; }
#endif

}  // namespace dltest
