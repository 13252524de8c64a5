#pragma once

#include <array>
#include <string_view>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/ServiceClock.h"

namespace skyvolley {

// Schedules, once per installation, three reminders that invite the player back 1, 3 and 5
// days after the first launch.
// What the scene assembly wires into NotificationManager; it checks that every one is set.
struct NotificationManagerReferences : platform::References {
    platform::Reference<platform::NotificationScheduler> scheduler{this, "scheduler"};
};

class NotificationManager : public platform::Component, public NotificationManagerReferences {
  public:
    struct Reminder {
        std::string_view channelId;
        int days;
    };
    static constexpr std::array<Reminder, 3> kReminders{{
        {"firstNot", 1},
        {"secondNot", 3},
        {"thirdNot", 5},
    }};
    static constexpr std::string_view kTitle = "Continue the adventure!";
    static constexpr std::string_view kText =
        "If you want to continue your journey in the sky, adventure awaits you!";
    static constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

    // Scene setting: the device's clock.
    platform::ServiceClock clock = platform::SystemSeconds;

    void Start() override;

  private:
    static platform::NotificationChannel ChannelFor(std::string_view id);
};

}  // namespace skyvolley
