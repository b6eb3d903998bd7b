/*
 * Reports connectivity by combining interface addresses with the kernel's default routes. An up,
 * non-loopback interface with an IPv4 address, or with an IPv6 address that is not link-local,
 * marks that family present. A default route in /proc then chooses the internet flag or the
 * local-network flag. If getifaddrs fails, the result keeps its default fields and available stays
 * unset.
 */
#include "platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

// A default route (destination 0/0) in the kernel's IPv4 table.
bool HasIpv4DefaultRoute() {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        if (iface != "lo" && dest == "00000000" && mask == "00000000") return true;
    }
    return false;
}

bool HasIpv6DefaultRoute() {
    std::ifstream in("/proc/net/ipv6_route");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, next, metric, ref, use, flags, iface;
        if (!(f >> dest >> destLen >> src >> srcLen >> next >> metric >> ref >> use >> flags >> iface)) continue;
        // This file has no header line; an all-zero 32-digit destination with prefix length "00"
        // is ::/0.
        if (iface != "lo" && dest == std::string(32, '0') && destLen == "00") return true;
    }
    return false;
}

}  // namespace

Connectivity GetConnectivity() {
    Connectivity c;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return c;
    c.available = true;
    bool v4 = false, v6 = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (a->ifa_addr->sa_family == AF_INET) v4 = true;
        if (a->ifa_addr->sa_family == AF_INET6) {
            // A link-local address alone reaches no network beyond the link.
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) v6 = true;
        }
    }
    ::freeifaddrs(list);
    if (v4) c.flags |= HasIpv4DefaultRoute() ? kConnIpv4Internet : kConnIpv4LocalNetwork;
    else c.flags |= kConnIpv4NoTraffic;
    if (v6) c.flags |= HasIpv6DefaultRoute() ? kConnIpv6Internet : kConnIpv6LocalNetwork;
    else c.flags |= kConnIpv6NoTraffic;
    // When neither family has a usable address, the two NoTraffic flags set above are replaced by
    // 0.
    if (!v4 && !v6) c.flags = 0;
    c.connectedToInternet = (c.flags & (kConnIpv4Internet | kConnIpv6Internet)) != 0;
    return c;
}

}  // namespace platform
