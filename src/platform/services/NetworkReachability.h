#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// One of the system's network interfaces, as far as reachability cares.
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};

using NetworkInterfaceSource = std::function<std::vector<NetworkInterface>()>;

// The machine's interfaces (getifaddrs); empty, with a log line, when they cannot be read.
std::vector<NetworkInterface> SystemNetworkInterfaces();

// Any interface that is up, not loopback and has an address means a local network; none means
// not reachable. A desktop cannot tell a carrier's data network apart, so 1 never comes up.
NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);

}  // namespace platform
