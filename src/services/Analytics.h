#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Time;
}

namespace skyvolley {

// One logged analytics event.
struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> parameter;
    int value = 0;
    double gameTime = 0.0;  // game time when logged

    bool operator==(const AnalyticsEvent&) const = default;
};

// The analytics client the game logs its events through. Events go to a table in the
// preference store's database and to the debug log. Main thread only.
class Analytics {
  public:
    // The table the events are kept in, inside the preference store's file.
    static constexpr std::string_view kTableName = "analytics_events";
    // How many of the latest events are kept: in memory for the runner's `events`, and in the
    // table. A game left playing for days must not grow with them.
    static constexpr std::size_t kKeptInMemory = 1000;
    static constexpr std::size_t kKeptInTable = 10000;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, int value);
    // The last kKeptInMemory events logged since the process started (or since Clear), oldest
    // first.
    static const std::vector<AnalyticsEvent>& Logged();
    static void Clear();
    // The clock events are stamped with (a scene's clock); nullptr stamps 0. The clock must
    // outlive its use: whoever sets it unsets it before the scene goes.
    static void SetClock(const platform::Time* clock);
    static const platform::Time* Clock();
};

}  // namespace skyvolley
