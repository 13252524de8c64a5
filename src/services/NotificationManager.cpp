/*
 * Sets up the return reminders on the first start that finds no stored mark; later starts leave at
 * once. Each pass of the loop registers a channel, schedules one notification on it and then looks
 * at its status.
 */
#include "services/NotificationManager.h"

#include <string>

#include "platform/PreferenceStore.h"

namespace skyvolley {

namespace {
constexpr std::string_view kScheduledKey = "NotScheduled";
}  // namespace

// The channels differ only in their id; the name, importance and lock-screen visibility are
// shared.
platform::NotificationChannel NotificationManager::ChannelFor(std::string_view id) {
    platform::NotificationChannel channel;
    channel.id = std::string(id);
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = platform::NotificationChannel::Importance::High;
    channel.lockScreenVisibility = platform::NotificationChannel::LockScreenVisibility::Private;
    return channel;
}

void NotificationManager::Start() {
    if (platform::Prefs::GetInt(kScheduledKey, 0) > 0) {
        return;
    }
    // Written first: a launch that fails part-way is not repeated.
    platform::Prefs::SetInt(kScheduledKey, 1);
    for (const Reminder& reminder : kReminders) {
        scheduler->RegisterNotificationChannel(ChannelFor(reminder.channelId));
        platform::LocalNotification notification;
        notification.title = std::string(kTitle);
        notification.text = std::string(kText);
        notification.smallIcon = "small_icon";
        notification.largeIcon = "large_icon";
        // Counted in seconds from the clock reading: the 3-day reminder adds 3 * 86400 = 259200.
        notification.fireTime = clock() + reminder.days * kSecondsPerDay;
        const std::string channelId(reminder.channelId);
        const int id = scheduler->SendNotification(notification, channelId);
        // A notification already reported as delivered is cancelled by the id the scheduler
        // returned.
        if (scheduler->CheckScheduledNotificationStatus(id) ==
            platform::NotificationStatus::Delivered) {
            scheduler->CancelNotification(id);
        }
    }
}

}  // namespace skyvolley
