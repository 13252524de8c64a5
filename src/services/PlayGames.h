#pragma once

#include <vector>

#include "platform/Component.h"

namespace skyvolley {

// The game-services client: leaderboard reports and achievements. Reports nothing while the
// player is not signed in.
class PlayGames : public platform::Component {
public:
    bool signedIn = false;

    void AddScoreToLeaderboard(int score);
    const std::vector<int>& reportedScores() const { return reportedScores_; }

private:
    std::vector<int> reportedScores_;
};

}  // namespace skyvolley
