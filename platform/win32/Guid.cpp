// GUIDs come from the system's generator (CoCreateGuid), not from a
// random-number call of our own.
#include "platform/Guid.h"

#include "platform/win32/Win32.h"

#include <objbase.h>
#include "platform/SystemNameMacros.h"

namespace platform {

bool CreateGuid(Guid& out) {
    out = Guid{};
    GUID g{};
    if (FAILED(::CoCreateGuid(&g))) return false;
    out.data1 = g.Data1;
    out.data2 = g.Data2;
    out.data3 = g.Data3;
    for (int i = 0; i < 8; ++i) out.data4[i] = g.Data4[i];
    return true;
}

}  // namespace platform
