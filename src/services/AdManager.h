#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"

namespace skyvolley {

// A rewarded video as the game sees it: loaded or not, and shown on request.
class RewardedVideo {
public:
    bool IsLoaded() const { return loaded_; }
    void Show();
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    int showCount() const { return showCount_; }
    std::function<void()> onRewarded;  // runs when the player earned the reward

private:
    bool loaded_ = false;
    int showCount_ = 0;
};

// The single advertising component: interstitials, the rewarded videos and their flags.
class AdManager : public platform::Component {
public:
    static inline bool firstTime = true;
    static inline AdManager* admanagerInstance = nullptr;

    bool TestAds = false;
    bool interstitialAdLoaded = false;
    RewardedVideo rewardBasedVideoAd;   // revive and coin reward
    RewardedVideo rewardBasedSkillAd;   // skill video

    void Start() override;
    void OnDestroy() override;

    void RequestInterstitial();
    void ShowAdmobInterstitial();
    int interstitialShowCount() const { return interstitialShowCount_; }

private:
    int interstitialShowCount_ = 0;
};

}  // namespace skyvolley
