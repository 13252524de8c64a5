#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyvolley {

// One logged analytics event.
struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> parameter;
    int value = 0;
    double gameTime = 0.0;  // game time when logged
};

// The analytics client the game logs its events through. Events go to a table in the
// preference store's database and to the debug log.
class Analytics {
public:
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, int value);
    // Events logged since the process started (or since Clear), oldest first.
    static const std::vector<AnalyticsEvent>& Logged();
    static void Clear();
    // The clock events are stamped with (the scene's game time); unset stamps 0.
    static void SetClock(const double* gameTime);
};

}  // namespace skyvolley
