#pragma once

#include "platform/Component.h"
#include "platform/services/NetworkReachability.h"

namespace skyvolley {

// Records in GameManager::networkConnected whether the device can reach the internet.
class BackgroundTaskManager : public platform::Component {
  public:
    // Scene setting: where the network interfaces come from (the system's, unless a test
    // gives its own).
    platform::NetworkInterfaceSource interfaces = platform::SystemNetworkInterfaces;

    void CheckNetwork();
};

}  // namespace skyvolley
