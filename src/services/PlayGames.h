#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace skyvolley {

// The game-services client: leaderboard reports and achievements. Reports nothing while the
// player is not signed in.
//
// The online service itself is not wired in yet: this client keeps what it would send. Its
// sign-in completes in the first frame after the component starts, with the outcome that
// `signInSucceeds` sets (signed out unless set).
class PlayGames : public platform::Component {
  public:
    struct Threshold {
        int score;
        const char* achievementID;
    };
    // The ten score achievements, in ascending order.
    static constexpr std::array<Threshold, 10> kAchievements{{
        {1000, "achievement_score_1000"},
        {5000, "achievement_score_5000"},
        {10000, "achievement_score_10000"},
        {20000, "achievement_score_20000"},
        {35000, "achievement_score_35000"},
        {50000, "achievement_score_50000"},
        {90000, "achievement_score_90000"},
        {150000, "achievement_score_150000"},
        {220000, "achievement_score_220000"},
        {300000, "achievement_score_300000"},
    }};

    std::string leaderboardID = "leaderboard_high_score";
    bool signInSucceeds = false;  // what the stand-in service answers to the sign-in
    bool signedIn = false;

    void Start() override;
    void Update() override;

    void AddScoreToLeaderboard(int score);
    void CheckAchievement(int score);
    void UnlockAchievement(const std::string& achievementID);
    void ShowLeaderboard();
    void ShowAchievements();

    const std::vector<int>& reportedScores() const { return reportedScores_; }
    const std::vector<std::string>& unlockedAchievements() const { return unlocked_; }

  private:
    std::vector<int> reportedScores_;
    std::vector<std::string> unlocked_;
    bool signInPending_ = false;
};

}  // namespace skyvolley
