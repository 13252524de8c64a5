#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/services/GameServiceClient.h"

namespace skyvolley {

// The game-services client: the sign-in, leaderboard reports, the ten score achievements and
// the service's own screens. Does nothing while the player is not signed in.
// What the scene assembly wires into PlayGames; it checks that every one is set.
struct PlayGamesReferences : ::platform::References {
    // The game-services client the first start activates.
    ::platform::Reference<::platform::GameServiceClient> client{this, "client"};
};

class PlayGames : public ::platform::Component, public PlayGamesReferences {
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

    // The activated client, once per process. Inside this class the name hides the namespace,
    // so the engine's types are spelt ::platform here.
    static inline ::platform::GameServiceClient* platform = nullptr;
    static void ResetStatics() { platform = nullptr; }

    std::string leaderboardID = "leaderboard_high_score";

    void Start() override;

    void AddScoreToLeaderboard(int score);
    void CheckAchievement(int score);
    void UnlockAchievement(const std::string& achievementID);
    void ShowLeaderboard();
    void ShowAchievements();

  private:
    bool SignedIn() const;
};

}  // namespace skyvolley
