/*
 * Stands in for an online game service with three database tables and a queue of answers. Reports
 * read and write the tables at once, but their callbacks wait in the queue until Deliver, which
 * also counts down a pending sign-in. Signing in comes first: until Deliver has completed it,
 * reports are answered with false and store nothing. The two screens get copies of the data when
 * they open, so later reports do not change a screen already showing.
 */
#include "platform/services/LocalGameService.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/Log.h"

namespace platform {
namespace {

// The profile's CHECK allows a single row, with id 1. The scores table has no unique key;
// ReportScore itself keeps a score from being entered twice on a leaderboard.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS service_game_profile (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "name TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS service_game_scores (leaderboard TEXT NOT NULL, "
    "score INTEGER NOT NULL, reported_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS service_game_achievements (id TEXT PRIMARY KEY NOT NULL, "
    "unlocked_at INTEGER NOT NULL)",
};

// Tries the account database first, then USER, then a fixed name, so the result is usable even
// where the user id has no entry.
std::string SystemUserName() {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return user;
    }
    return "Player";
}

}  // namespace

LocalGameService::LocalGameService(ServiceDatabase& database, ServiceScreens& screens,
                                   ServiceClock clock, Settings settings)
    : database_(database),
      screens_(screens),
      clock_(std::move(clock)),
      settings_(std::move(settings)) {
    // Settled before any profile is written, since EnsureProfile stores this name.
    if (settings_.playerName.empty()) {
        settings_.playerName = SystemUserName();
    }
    CreateTables();
}

void LocalGameService::CreateTables() {
    for (const char* statement : kSchema) {
        database_.Execute(statement);
    }
}

void LocalGameService::Initialize(const Configuration&) {
    ++initializations_;
}

void LocalGameService::SetDebugLogEnabled(bool enabled) {
    debugLog_ = enabled;
}

GameServiceClient& LocalGameService::Activate() {
    return *this;
}

// Only notes the request; Deliver decides the outcome. Another call before the answer replaces the
// waiting callback and restarts the countdown.
void LocalGameService::Authenticate(std::function<void(bool, const std::string&)> done) {
    signInDone_ = std::move(done);
    signInCountdown_ = kSignInDeliveries;
}

// Writes the profile at the first successful sign-in. Later ones hit the conflict on id 1 and
// leave the stored name and creation time alone, even if the settings now give another name.
void LocalGameService::EnsureProfile() {
    database_.Execute(
        "INSERT INTO service_game_profile (id, name, created_at) VALUES (1, ?1, ?2) "
        "ON CONFLICT (id) DO NOTHING",
        {settings_.playerName, clock_()});
}

void LocalGameService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                   std::function<void(bool)> done) {
    // Stays false when signed out or when the database refuses the write; the callback is queued
    // either way.
    bool taken = false;
    if (signedIn_) {
        ++scoreReports_;
        // The same score again keeps its first date, as a leaderboard keeps a tie's first entry.
        const bool known = !database_
                                .Query(
                                    "SELECT 1 FROM service_game_scores WHERE leaderboard = ?1 "
                                    "AND score = ?2",
                                    {leaderboardId, score})
                                .empty();
        // The entry and the trim to ten are one commit: a report costs one write to the disk.
        taken = known;
        // IMMEDIATE takes the write lock at the start, so a busy database fails here, before
        // anything is inserted, and the report is answered with false.
        if (!known && database_.Execute("BEGIN IMMEDIATE")) {
            // Inserts first and trims after, so the new score competes with the old ones. With ten
            // scores stored and 40 the lowest, a report of 35 is inserted and deleted again, yet
            // still counts as taken. The trim's order must match the one in Leaderboard, or rows
            // that it would show could be deleted.
            taken = database_.Execute(
                        "INSERT INTO service_game_scores (leaderboard, score, reported_at) "
                        "VALUES (?1, ?2, ?3)",
                        {leaderboardId, score, clock_()}) &&
                    database_.Execute(
                        "DELETE FROM service_game_scores WHERE leaderboard = ?1 AND rowid NOT IN "
                        "(SELECT rowid FROM service_game_scores WHERE leaderboard = ?1 "
                        "ORDER BY score DESC, reported_at, rowid LIMIT ?2)",
                        {leaderboardId, std::int64_t{kLeaderboardSize}});
            database_.Execute(taken ? "COMMIT" : "ROLLBACK");
        }
        if (Debug()) {
            Log::Line("game service: score " + std::to_string(score) + " to " + leaderboardId);
        }
    }
    if (done) {
        answers_.push_back([done = std::move(done), taken] { done(taken); });
    }
}

void LocalGameService::ReportProgress(const std::string& achievementId, double progress,
                                      std::function<void(bool)> done) {
    bool taken = false;
    // Partial progress is not kept: 99.9 stores nothing and is answered with false.
    if (signedIn_ && progress >= 100.0) {
        // Unlocked once; reporting it again keeps the first unlock time and writes nothing, as
        // every new high score reports every achievement at or below it again.
        taken =
            !database_
                 .Query("SELECT 1 FROM service_game_achievements WHERE id = ?1", {achievementId})
                 .empty() ||
            database_.Execute(
                "INSERT INTO service_game_achievements (id, unlocked_at) VALUES (?1, ?2)",
                {achievementId, clock_()});
        if (Debug()) {
            Log::Line("game service: achievement " + achievementId + " complete");
        }
    }
    if (done) {
        answers_.push_back([done = std::move(done), taken] { done(taken); });
    }
}

void LocalGameService::ShowLeaderboardUI() {
    screens_.Show(std::make_unique<LeaderboardScreen>(settings_.leaderboardTitle, PlayerName(),
                                                      Leaderboard({})));
}

void LocalGameService::ShowAchievementsUI() {
    const std::vector<Unlock> unlocked = Unlocked();
    std::vector<AchievementsScreen::Badge> badges;
    // Walks the configured list, not the unlocks, so locked badges appear too and a stored unlock
    // whose id is not configured is left out.
    for (const Achievement& achievement : settings_.achievements) {
        AchievementsScreen::Badge badge{achievement};
        const auto found = std::find_if(unlocked.begin(), unlocked.end(),
                                        [&](const Unlock& u) { return u.id == achievement.id; });
        if (found != unlocked.end()) {
            badge.unlocked = true;
            badge.unlockedAt = found->unlockedAt;
        }
        badges.push_back(std::move(badge));
    }
    screens_.Show(std::make_unique<AchievementsScreen>(std::move(badges)));
}

void LocalGameService::Deliver() {
    std::vector<std::function<void()>> arrived;
    // Handlers may report again and so append to answers_; swapping keeps that from disturbing the
    // loop and leaves the new answers for the next delivery.
    arrived.swap(answers_);
    for (const auto& answer : arrived) {
        answer();
    }
    // A negative countdown means no sign-in is pending. A request sets it to 3: two deliveries
    // lower it to 2 and 1 and return, and the third reaches 0 and answers. A request made by one
    // of the answers above already counts this delivery.
    if (signInCountdown_ < 0 || --signInCountdown_ > 0) {
        return;
    }
    signInCountdown_ = -1;
    // Once signed in, the player stays so: a later attempt set to fail still reports success.
    signedIn_ = signedIn_ || !settings_.signInFails;
    if (signedIn_) {
        EnsureProfile();
    }
    // Emptied before the call, so a handler that asks to sign in again can store its new callback
    // without it being wiped.
    if (auto done = std::exchange(signInDone_, {})) {
        done(signedIn_, signedIn_ ? "Signed in as " + PlayerName() : "Sign-in failed");
    }
}

std::string LocalGameService::PlayerName() const {
    const auto rows = database_.Query("SELECT name FROM service_game_profile WHERE id = 1");
    // The stored name wins over the settings, which serve only until a profile exists.
    return rows.empty() ? settings_.playerName : ServiceDatabase::Text(rows.front().front());
}

std::vector<LocalGameService::Score> LocalGameService::Leaderboard(
    const std::string& leaderboardId) const {
    // An empty id means every leaderboard, as the service's screen shows them all.
    const auto rows = database_.Query(
        "SELECT score, reported_at FROM service_game_scores WHERE ?1 = '' OR leaderboard = ?1 "
        "ORDER BY score DESC, reported_at, rowid LIMIT ?2",
        {leaderboardId, std::int64_t{kLeaderboardSize}});
    std::vector<Score> scores;
    for (const auto& row : rows) {
        scores.push_back({ServiceDatabase::Int(row[0]), ServiceDatabase::Int(row[1])});
    }
    return scores;
}

std::vector<LocalGameService::Unlock> LocalGameService::Unlocked() const {
    std::vector<Unlock> unlocked;
    // Unlocks within the same second are ordered by rowid.
    for (const auto& row : database_.Query(
             "SELECT id, unlocked_at FROM service_game_achievements ORDER BY unlocked_at, rowid")) {
        unlocked.push_back({ServiceDatabase::Text(row[0]), ServiceDatabase::Int(row[1])});
    }
    return unlocked;
}

LeaderboardScreen::LeaderboardScreen(std::string title, std::string player,
                                     std::vector<LocalGameService::Score> scores)
    : title_(std::move(title)), player_(std::move(player)), scores_(std::move(scores)) {}

std::vector<ServiceScreen::Control> LeaderboardScreen::Controls() const {
    return {{std::string(kCloseControl), kServiceCloseRect, true}};
}

void LeaderboardScreen::Press(std::string_view control) {
    if (control == kCloseControl) {
        Finish();
    }
}

AchievementsScreen::AchievementsScreen(std::vector<Badge> badges) : badges_(std::move(badges)) {}

std::vector<ServiceScreen::Control> AchievementsScreen::Controls() const {
    // Shares the leaderboard's control name and rectangle, so one press name closes either screen.
    return {{std::string(LeaderboardScreen::kCloseControl), kServiceCloseRect, true}};
}

void AchievementsScreen::Press(std::string_view control) {
    if (control == LeaderboardScreen::kCloseControl) {
        Finish();
    }
}

}  // namespace platform
