#include "services/PlayGames.h"

#include "platform/Log.h"
#include "services/Analytics.h"

namespace skyvolley {

void PlayGames::Start() {
    // The sign-in answers asynchronously, so a report made in this same frame still finds the
    // player signed out (unless already signed in).
    signInPending_ = true;
}

void PlayGames::Update() {
    if (!signInPending_) {
        return;
    }
    signInPending_ = false;
    signedIn = signedIn || signInSucceeds;
    Analytics::LogEvent(signedIn ? "play_games_success" : "play_games_failed");
}

void PlayGames::AddScoreToLeaderboard(int score) {
    if (!signedIn) {
        return;
    }
    reportedScores_.push_back(score);
    CheckAchievement(score);
}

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
    if (signedIn) {
        unlocked_.push_back(achievementID);
    }
}

void PlayGames::ShowLeaderboard() {
    if (signedIn) {
        platform::Log::Line("play games: showing leaderboard " + leaderboardID);
    }
}

void PlayGames::ShowAchievements() {
    if (signedIn) {
        platform::Log::Line("play games: showing achievements");
    }
}

}  // namespace skyvolley
