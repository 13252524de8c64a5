/*
 * Asks the configured source for the network interfaces and publishes the verdict in a static
 * flag; an unset source counts as offline.
 */
#include "services/BackgroundTaskManager.h"

#include "flow/GameManager.h"

namespace skyvolley {

void BackgroundTaskManager::CheckNetwork() {
    const platform::NetworkReachability reachability =
        interfaces ? platform::ReachabilityOf(interfaces())
                   : platform::NetworkReachability::NotReachable;
    GameManager::networkConnected = reachability != platform::NetworkReachability::NotReachable;
}

}  // namespace skyvolley
