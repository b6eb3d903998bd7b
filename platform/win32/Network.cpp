// Connectivity as the system's network list manager reports it (COM). COM is
// initialised on the calling thread for the question when the caller has not
// done so; a thread already in another apartment model is used as it is.
#include "platform/Network.h"

#include "platform/win32/ComScope.h"
#include "platform/win32/Win32.h"

#include <netlistmgr.h>
#include <objbase.h>
#include "platform/SystemNameMacros.h"

namespace platform {
namespace {

constexpr CLSID kNetworkListManager = {0xDCB00C01, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};
constexpr IID kINetworkListManager = {0xDCB00000, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};

}  // namespace

Connectivity GetConnectivity() {
    Connectivity c;
    win32::ComScope com;
    INetworkListManager* manager = nullptr;
    if (FAILED(::CoCreateInstance(kNetworkListManager, nullptr, CLSCTX_ALL, kINetworkListManager,
                                  reinterpret_cast<void**>(&manager))) ||
        !manager)
        return c;
    c.available = true;
    NLM_CONNECTIVITY flags = NLM_CONNECTIVITY_DISCONNECTED;
    if (SUCCEEDED(manager->GetConnectivity(&flags))) c.flags = static_cast<uint32_t>(flags);
    VARIANT_BOOL connected = VARIANT_FALSE;
    if (c.flags != 0 && SUCCEEDED(manager->IsConnectedToInternet(&connected)))
        c.connectedToInternet = connected != VARIANT_FALSE;
    manager->Release();
    ::CoFreeUnusedLibraries();
    return c;
}

}  // namespace platform
