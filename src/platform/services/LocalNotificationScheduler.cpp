/*
 * Each reminder is a database row whose status moves from Scheduled to Delivered or Cancelled; no
 * row is deleted here. Sending inserts a row and at once tries to show what is due, and Deliver
 * does the same later from the frame loop. nextDue_ caches the earliest scheduled fire time, so a
 * frame with nothing due costs one clock comparison and no query. Code that adds a row or changes
 * a status must therefore refresh nextDue_ afterwards.
 */
#include "platform/services/LocalNotificationScheduler.h"

#include <limits>
#include <utility>
#include <variant>

#include "platform/Log.h"

namespace platform {
namespace {

// IF NOT EXISTS lets these run at every launch, but it also means that a column added here does
// not reach a table that already exists.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS service_notification_channels (id TEXT PRIMARY KEY NOT NULL, "
    "name TEXT NOT NULL, description TEXT NOT NULL, importance INTEGER NOT NULL, "
    "lock_screen_visibility INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS service_notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "channel TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL, small_icon TEXT NOT NULL, "
    "large_icon TEXT NOT NULL, fire_time INTEGER NOT NULL, status TEXT NOT NULL)",
};

// These words are stored in the rows. With a changed spelling, rows from earlier launches would no
// longer match the queries and would report Unknown.
constexpr const char* kScheduled = "Scheduled";
constexpr const char* kDelivered = "Delivered";
constexpr const char* kCancelled = "Cancelled";
// A desktop that refused a reminder is asked again this much later.
constexpr std::int64_t kRetryAfterSeconds = 60;

}  // namespace

LocalNotificationScheduler::LocalNotificationScheduler(ServiceDatabase& database,
                                                       ServiceClock clock,
                                                       std::unique_ptr<DesktopNotifier> notifier)
    : database_(database), clock_(std::move(clock)), notifier_(std::move(notifier)) {
    CreateTables();
    // The missed rows have to leave Scheduled before nextDue_ is read, or it would start at a fire
    // time that is already dealt with.
    MarkMissedAsDelivered();
    RefreshNextDue();
}

void LocalNotificationScheduler::CreateTables() {
    for (const char* statement : kSchema) {
        database_.Execute(statement);
    }
}

void LocalNotificationScheduler::MarkMissedAsDelivered() {
    database_.Execute(
        "UPDATE service_notifications SET status = ?1 WHERE status = ?2 AND fire_time <= ?3",
        {std::string(kDelivered), std::string(kScheduled), clock_()});
}

void LocalNotificationScheduler::RegisterNotificationChannel(const NotificationChannel& channel) {
    // Registering an id again overwrites its row in place, so the game can register its channels
    // at every launch without a key conflict.
    database_.Execute(
        "INSERT INTO service_notification_channels "
        "(id, name, description, importance, lock_screen_visibility) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (id) DO UPDATE SET name = excluded.name, description = "
        "excluded.description, importance = excluded.importance, "
        "lock_screen_visibility = excluded.lock_screen_visibility",
        {channel.id, channel.name, channel.description,
         static_cast<std::int64_t>(channel.importance),
         static_cast<std::int64_t>(channel.lockScreenVisibility)});
}

int LocalNotificationScheduler::SendNotification(const LocalNotification& notification,
                                                 const std::string& channelId) {
    if (!database_.Execute(
            "INSERT INTO service_notifications (channel, title, text, small_icon, "
            "large_icon, fire_time, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {channelId, notification.title, notification.text, notification.smallIcon,
             notification.largeIcon, notification.fireTime, std::string(kScheduled)})) {
        return -1;
    }
    const int id = static_cast<int>(database_.LastInsertId());
    // A fire time already past is due at once.
    ShowDue();
    RefreshNextDue();
    return id;
}

NotificationStatus LocalNotificationScheduler::CheckScheduledNotificationStatus(int id) const {
    const auto rows = database_.Query("SELECT status FROM service_notifications WHERE id = ?1",
                                      {std::int64_t{id}});
    if (rows.empty()) {
        return NotificationStatus::Unavailable;
    }
    const std::string status = ServiceDatabase::Text(rows.front().front());
    if (status == kScheduled) {
        return NotificationStatus::Scheduled;
    }
    if (status == kDelivered) {
        return NotificationStatus::Delivered;
    }
    // A cancelled reminder reports the same as an id that has no row. Unknown is left for a status
    // text other than the three constants.
    return status == kCancelled ? NotificationStatus::Unavailable : NotificationStatus::Unknown;
}

void LocalNotificationScheduler::CancelNotification(int id) {
    // The row is changed whatever its status was, so cancelling a Delivered reminder makes it
    // report Unavailable. An id without a row changes nothing.
    database_.Execute("UPDATE service_notifications SET status = ?1 WHERE id = ?2",
                      {std::string(kCancelled), std::int64_t{id}});
    RefreshNextDue();
}

void LocalNotificationScheduler::Deliver() {
    if (notifier_ != nullptr && clock_() >= nextDue_) {
        ShowDue();
    }
}

void LocalNotificationScheduler::RefreshNextDue() {
    const auto rows =
        database_.Query("SELECT MIN(fire_time) FROM service_notifications WHERE status = ?1",
                        {std::string(kScheduled)});
    // MIN over no matching rows still returns one row, holding NULL, so an empty result alone
    // would not reveal that nothing is scheduled; a first value held as a string counts as none
    // too. The maximum then keeps the comparison in Deliver false until a reminder is added.
    const bool none = rows.empty() || std::holds_alternative<std::string>(rows.front().front());
    nextDue_ = none ? std::numeric_limits<std::int64_t>::max()
                    : ServiceDatabase::Int(rows.front().front());
}

void LocalNotificationScheduler::ShowDue() {
    if (notifier_ == nullptr) {
        return;
    }
    // Oldest first, and by id where fire times are equal. With the clock at 1000, reminders for
    // 990 and 1000 are taken in that order and one for 1001 waits.
    const auto due = database_.Query(
        "SELECT id, title, text, small_icon FROM service_notifications "
        "WHERE status = ?1 AND fire_time <= ?2 ORDER BY fire_time, id",
        {std::string(kScheduled), clock_()});
    for (const auto& row : due) {
        const bool shown =
            notifier_->Show(ServiceDatabase::Text(row[1]), ServiceDatabase::Text(row[2]),
                            ServiceDatabase::Text(row[3]));
        if (!shown) {
            Log::Line("notifications: the desktop did not take a reminder; it stays scheduled");
            nextDue_ = clock_() + kRetryAfterSeconds;
            // This reminder and the later ones in the list stay Scheduled, while those already
            // shown in this pass keep their Delivered mark.
            return;
        }
        // Marked one by one and only after the desktop took it, so a refusal further down the list
        // cannot make this reminder appear twice.
        database_.Execute("UPDATE service_notifications SET status = ?1 WHERE id = ?2",
                          {std::string(kDelivered), row[0]});
    }
    RefreshNextDue();
}

std::vector<LocalNotificationScheduler::Entry> LocalNotificationScheduler::Entries() const {
    std::vector<Entry> entries;
    for (const auto& row : database_.Query("SELECT id, channel, title, text, fire_time, status "
                                           "FROM service_notifications ORDER BY id")) {
        entries.push_back({static_cast<int>(ServiceDatabase::Int(row[0])),
                           ServiceDatabase::Text(row[1]), ServiceDatabase::Text(row[2]),
                           ServiceDatabase::Text(row[3]), ServiceDatabase::Int(row[4]),
                           ServiceDatabase::Text(row[5])});
    }
    return entries;
}

std::vector<std::string> LocalNotificationScheduler::Channels() const {
    std::vector<std::string> channels;
    for (const auto& row :
         database_.Query("SELECT id FROM service_notification_channels ORDER BY id")) {
        channels.push_back(ServiceDatabase::Text(row[0]));
    }
    return channels;
}

}  // namespace platform
