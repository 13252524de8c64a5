#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The device's date and time as the services see it, in whole seconds since the epoch.
// Injected, so tests can move a service's day forward.
using ServiceClock = std::function<std::int64_t()>;

inline std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The date in the machine's local zone, as "YYYY-MM-DD" (for the services' screens).
std::string LocalDate(std::int64_t secondsSinceEpoch);
// The same in UTC as "YYYY-MM-DDTHH:MM:SSZ" (for machine-read reports).
std::string UtcDateTime(std::int64_t secondsSinceEpoch);

}  // namespace platform
