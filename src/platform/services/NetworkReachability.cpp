/*
 * Reads the system's interface list into one record per interface name, then reduces those records
 * to a single reachability value. The second step works only on the list it is given, so it can
 * run on a made-up list.
 */
#include "platform/services/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace platform {

std::vector<NetworkInterface> SystemNetworkInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Line(std::string("network: cannot list the interfaces: ") + std::strerror(errno));
        return {};
    }
    // getifaddrs lists an interface once per address (and once for its link); fold them.
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const std::string name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        auto found =
            std::find_if(interfaces.begin(), interfaces.end(),
                         [&](const NetworkInterface& known) { return known.name == name; });
        if (found == interfaces.end()) {
            interfaces.push_back({name});
            // push_back may move the elements and leave the old iterator invalid, so it is taken
            // again.
            found = interfaces.end() - 1;
        }
        // Flags only ever turn on, so a later entry of the same interface without an IP address
        // does not undo an earlier one.
        found->up = found->up || (entry->ifa_flags & IFF_UP) != 0;
        found->loopback = found->loopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // getifaddrs may leave the address null, hence the check before the family is read.
        const sockaddr* address = entry->ifa_addr;
        found->hasAddress = found->hasAddress ||
                            (address != nullptr &&
                             (address->sa_family == AF_INET || address->sa_family == AF_INET6));
    }
    freeifaddrs(list);
    return interfaces;
}

NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces) {
    // One interface must meet all three conditions itself: a loopback with an address plus an
    // active card without one is still not reachable. An empty list gives the same result.
    const bool connected = std::any_of(
        interfaces.begin(), interfaces.end(),
        [](const NetworkInterface& each) { return each.up && !each.loopback && each.hasAddress; });
    return connected ? NetworkReachability::ReachableViaLocalAreaNetwork
                     : NetworkReachability::NotReachable;
}

}  // namespace platform
