/*
 * Signs the player in through one client shared by all instances, then passes scores, achievements
 * and screen requests to it. Reports and screens check the sign-in first, so a score that arrives
 * before it completes is dropped, not queued.
 */
#include "services/PlayGames.h"

#include <vector>

#include "services/Analytics.h"

namespace skyvolley {

void PlayGames::Start() {
    // The pointer is static, so a later instance skips the setup and only authenticates again.
    if (platform == nullptr) {
        client->Initialize(::platform::GameServiceClient::Configuration{});
        client->SetDebugLogEnabled(true);
        platform = &client->Activate();
    }
    // Answered a few frames later, so the report of the stored high score in this same frame
    // still finds the player signed out (unless already signed in).
    platform->Authenticate([](bool success, const std::string& /*message*/) {
        Analytics::LogEvent(success ? "play_games_success" : "play_games_failed");
    });
}

bool PlayGames::SignedIn() const {
    return platform != nullptr && platform->IsSignedIn();
}

void PlayGames::AddScoreToLeaderboard(int score) {
    if (!SignedIn()) {
        return;
    }
    platform->ReportScore(static_cast<std::int64_t>(score), leaderboardID, [](bool) {});
    CheckAchievement(score);
}

// Reports every threshold the score reaches, whether or not it was reported before: 12000 gives
// those of 1000, 5000 and 10000. The early break relies on kAchievements being in ascending order.
void PlayGames::CheckAchievement(int score) {
    std::vector<std::string> reached;
    for (const Threshold& threshold : kAchievements) {
        if (score < threshold.score) {
            break;
        }
        reached.emplace_back(threshold.achievementID);
    }
    for (const std::string& id : reached) {
        UnlockAchievement(id);
    }
}

void PlayGames::UnlockAchievement(const std::string& achievementID) {
    if (SignedIn()) {
        platform->ReportProgress(achievementID, 100.0, [](bool) {});
    }
}

void PlayGames::ShowLeaderboard() {
    if (SignedIn()) {
        platform->ShowLeaderboardUI();
    }
}

void PlayGames::ShowAchievements() {
    if (SignedIn()) {
        platform->ShowAchievementsUI();
    }
}

}  // namespace skyvolley
