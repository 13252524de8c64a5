#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/DesktopNotifier.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceDatabase.h"

namespace platform {

// A notification scheduler that runs on the device: channels and notifications (id, channel,
// title, text, fire time, status) live in the service tables of the preference database. A
// notification that comes due while the game runs is shown on the desktop, when there is a
// notifier, and is then Delivered; without one it stays Scheduled. One that came due while
// the game was closed is marked Delivered when the scheduler opens at the next launch, as the
// system would have shown it.
class LocalNotificationScheduler : public NotificationScheduler {
  public:
    struct Entry {
        int id = 0;
        std::string channel;
        std::string title;
        std::string text;
        std::int64_t fireTime = 0;
        std::string status;  // "Scheduled", "Delivered" or "Cancelled"
    };

    // `notifier` may be null (no session bus): nothing fails, reminders stay scheduled.
    LocalNotificationScheduler(ServiceDatabase& database, ServiceClock clock,
                               std::unique_ptr<DesktopNotifier> notifier);

    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const LocalNotification& notification,
                         const std::string& channelId) override;
    NotificationStatus CheckScheduledNotificationStatus(int id) const override;
    void CancelNotification(int id) override;

    // Shows what has come due; the game calls it between frames.
    void Deliver();

    std::vector<Entry> Entries() const;
    std::vector<std::string> Channels() const;
    bool hasNotifier() const { return notifier_ != nullptr; }

  private:
    void CreateTables();
    void MarkMissedAsDelivered();
    void ShowDue();
    void RefreshNextDue();

    ServiceDatabase& database_;
    ServiceClock clock_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::int64_t nextDue_ = 0;  // the earliest fire time still scheduled
};

}  // namespace platform
