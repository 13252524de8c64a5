#include "services/RewardButton.h"

#include "platform/Scene.h"
#include "progression/ScoreManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

void RewardButton::ShowRewardVideo() {
    scene().RequireObjectOfType<AdManager>("RewardButton").ShowAdmobRewardVideo();
}

void RewardButton::AddReward() {
    // The score component ignores the coins while a game is over; the badge and the voice
    // follow either way.
    scene().RequireObjectOfType<ScoreManager>("RewardButton").IncrementToken(rewardCount);
    scene().RequireObjectOfType<SkinManager>("RewardButton").CheckForBuy();
    scene().RequireObjectOfType<AudioManager>("RewardButton").CoinVoice();
}

}  // namespace skyvolley
