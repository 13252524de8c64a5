#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/GameServiceClient.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceDatabase.h"
#include "platform/services/ServiceScreens.h"

namespace platform {

// A game service that runs on the device and keeps everything in the service tables of the
// preference database: a player profile named after the system user, one leaderboard holding
// the player's ten best scores with their dates, and the achievements with their unlock times.
// Sign-in answers a few frames after it is asked (failing when told to), reports are answered
// at the next delivery, and the screens are drawn by the game (ServiceScreens).
class LocalGameService : public GameServiceClient {
  public:
    static constexpr int kLeaderboardSize = 10;
    // Deliveries from a sign-in request to its answer.
    static constexpr int kSignInDeliveries = 3;

    struct Achievement {
        std::string id;
        std::string title;
        std::string description;
    };
    struct Settings {
        bool signInFails = false;
        std::string playerName;  // the system user when empty
        std::string leaderboardTitle = "High score";
        std::vector<Achievement> achievements;  // in the order the screen shows them
    };
    struct Score {
        std::int64_t score = 0;
        std::int64_t reportedAt = 0;  // seconds since the epoch
    };
    struct Unlock {
        std::string id;
        std::int64_t unlockedAt = 0;
    };

    LocalGameService(ServiceDatabase& database, ServiceScreens& screens, ServiceClock clock,
                     Settings settings);

    void Initialize(const Configuration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override;
    GameServiceClient& Activate() override;
    bool IsSignedIn() const override { return signedIn_; }
    void Authenticate(std::function<void(bool, const std::string&)> done) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievementId, double progress,
                        std::function<void(bool)> done) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;

    void Deliver();

    std::string PlayerName() const;
    // Best first; ties keep the earlier report first. An empty id: every leaderboard.
    std::vector<Score> Leaderboard(const std::string& leaderboardId) const;
    // In the order they were unlocked.
    std::vector<Unlock> Unlocked() const;
    const Settings& settings() const { return settings_; }
    void SetSignInFails(bool fails) { settings_.signInFails = fails; }
    int initializations() const { return initializations_; }
    // Score reports received while signed in.
    int scoreReports() const { return scoreReports_; }

  private:
    void CreateTables();
    void EnsureProfile();
    bool Debug() const { return debugLog_; }

    ServiceDatabase& database_;
    ServiceScreens& screens_;
    ServiceClock clock_;
    Settings settings_;
    bool signedIn_ = false;
    bool debugLog_ = false;
    int initializations_ = 0;
    int scoreReports_ = 0;
    int signInCountdown_ = -1;
    std::function<void(bool, const std::string&)> signInDone_;
    std::vector<std::function<void()>> answers_;
};

// The service's leaderboard screen: a ranked table of the player's scores.
class LeaderboardScreen : public ServiceScreen {
  public:
    static constexpr std::string_view kCloseControl = "ServiceClose";

    LeaderboardScreen(std::string title, std::string player,
                      std::vector<LocalGameService::Score> scores);
    std::string_view Kind() const override { return "leaderboard"; }
    std::vector<Control> Controls() const override;
    void Press(std::string_view control) override;

    const std::string& title() const { return title_; }
    const std::string& player() const { return player_; }
    const std::vector<LocalGameService::Score>& scores() const { return scores_; }

  private:
    std::string title_;
    std::string player_;
    std::vector<LocalGameService::Score> scores_;
};

// The service's achievement screen: every badge, locked or unlocked.
class AchievementsScreen : public ServiceScreen {
  public:
    struct Badge {
        LocalGameService::Achievement achievement;
        bool unlocked = false;
        std::int64_t unlockedAt = 0;
    };

    explicit AchievementsScreen(std::vector<Badge> badges);
    std::string_view Kind() const override { return "achievements"; }
    std::vector<Control> Controls() const override;
    void Press(std::string_view control) override;

    const std::vector<Badge>& badges() const { return badges_; }

  private:
    std::vector<Badge> badges_;
};

}  // namespace platform
