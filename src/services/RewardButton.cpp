#include "services/RewardButton.h"

#include "platform/Scene.h"
#include "progression/ScoreManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

void RewardButton::ShowRewardVideo() {
    if (auto* ads = scene().FindObjectOfType<AdManager>()) {
        ads->ShowAdmobRewardVideo();
    }
}

void RewardButton::AddReward() {
    // The score component ignores the coins while a game is over; the badge and the voice
    // follow either way.
    if (auto* score = scene().FindObjectOfType<ScoreManager>()) {
        score->IncrementToken(rewardCount);
    }
    if (auto* shop = scene().FindObjectOfType<SkinManager>()) {
        shop->CheckForBuy();
    }
    if (auto* audio = scene().FindObjectOfType<AudioManager>()) {
        audio->CoinVoice();
    }
}

}  // namespace skyvolley
