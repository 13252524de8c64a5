#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The online game service as the game uses it: sign-in of the local user, score reports to a
// leaderboard, achievement progress and the service's own screens. Completions reach the game
// on the main thread, between frames.
class GameServiceClient {
  public:
    // A client configuration with no options set.
    struct Configuration {};

    virtual ~GameServiceClient() = default;

    virtual void Initialize(const Configuration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Makes this the game's active social platform and returns it.
    virtual GameServiceClient& Activate() = 0;

    // The local user.
    virtual bool IsSignedIn() const = 0;
    virtual void Authenticate(
        std::function<void(bool success, const std::string& message)> done) = 0;

    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    // 100.0 means complete.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                std::function<void(bool success)> done) = 0;

    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
};

}  // namespace platform
