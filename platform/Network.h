#pragma once
#include <cstdint>

namespace platform {

// NLM_CONNECTIVITY flag values.
inline constexpr uint32_t kConnIpv4NoTraffic = 0x1;
inline constexpr uint32_t kConnIpv6NoTraffic = 0x2;
inline constexpr uint32_t kConnIpv4Subnet = 0x10;
inline constexpr uint32_t kConnIpv4LocalNetwork = 0x20;
inline constexpr uint32_t kConnIpv4Internet = 0x40;
inline constexpr uint32_t kConnIpv6Subnet = 0x100;
inline constexpr uint32_t kConnIpv6LocalNetwork = 0x200;
inline constexpr uint32_t kConnIpv6Internet = 0x400;

struct Connectivity {
    bool available = false;  // false when the state cannot be read at all
    uint32_t flags = 0;
    bool connectedToInternet = false;
};

// Interfaces that are up, not loopback and have an address set the local
// network bits; default routes set the internet bits.
Connectivity GetConnectivity();

}  // namespace platform
