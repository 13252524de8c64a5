#pragma once

#include "platform/Component.h"

namespace skyvolley {

// The coin reward: watching the revive video to its end grants `rewardCount` coins. The
// start and end screens' "+15" buttons press ShowRewardVideo; the advertising component finds
// this single instance when the reward arrives.
class RewardButton : public platform::Component {
  public:
    int rewardCount = 15;

    void ShowRewardVideo();
    void AddReward();
};

}  // namespace skyvolley
