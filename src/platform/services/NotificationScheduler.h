#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A channel that local notifications are posted on.
struct NotificationChannel {
    enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
    enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<std::int64_t> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

// One local notification; every option the game does not set stays empty.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::int64_t fireTime = 0;  // seconds since the epoch
};

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

// The platform's local-notification scheduler.
class NotificationScheduler {
  public:
    virtual ~NotificationScheduler() = default;
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification for its fire time; returns its id.
    virtual int SendNotification(const LocalNotification& notification,
                                 const std::string& channelId) = 0;
    virtual NotificationStatus CheckScheduledNotificationStatus(int id) const = 0;
    virtual void CancelNotification(int id) = 0;
};

}  // namespace platform
