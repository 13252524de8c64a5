#include "services/AdManager.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace skyvolley {

void AdSlot::Show() {
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    ++showCount_;
    pending_.push_back(Event::Opening);
    pending_.push_back(Event::Rewarded);
    pending_.push_back(Event::Closed);
}

void AdSlot::Load() {
    ++loadCount_;
    pending_.push_back(failLoads ? Event::FailedToLoad : Event::Loaded);
}

void AdSlot::DeliverEvents() {
    std::vector<Event> arrived;
    arrived.swap(pending_);
    for (Event event : arrived) {
        Deliver(event);
    }
}

void AdSlot::Deliver(Event event) {
    switch (event) {
        case Event::Loaded:
            loaded_ = true;
            if (onLoaded) {
                onLoaded();
            }
            break;
        case Event::FailedToLoad:
            if (onFailedToLoad) {
                onFailedToLoad("No fill.");
            }
            break;
        case Event::Opening:
            if (onOpening) {
                onOpening();
            }
            break;
        case Event::Rewarded:
            break;
        case Event::Closed:
            if (onClosed) {
                onClosed();
            }
            break;
    }
}

void RewardedVideo::Deliver(Event event) {
    if (event == Event::Rewarded) {
        if (onRewarded) {
            onRewarded();
        }
        return;
    }
    AdSlot::Deliver(event);
}

void AdManager::ResetStatics() {
    firstTime = true;
    admanagerInstance = nullptr;
    sdkInitializations = 0;
}

void AdManager::Awake() {
    if (admanagerInstance == nullptr) {
        admanagerInstance = this;
    } else if (admanagerInstance != this) {
        scene().Destroy(gameObject());
    }
    if (!firstTime) {
        return;
    }
    firstTime = false;
    // The ad network starts once per process; its completion callback has nothing to do.
    ++sdkInitializations;
}

// Only the single instance gets here: a second one destroyed its object in Awake.
void AdManager::Start() {
    RewardedVideo& revive = rewardBasedVideoAd;
    revive.onLoaded = [this] { HandleRewardBasedVideoLoaded(); };
    revive.onFailedToLoad = [this](const std::string& message) {
        HandleRewardBasedVideoFailedToLoad(message);
    };
    revive.onOpening = [this] {
        HandleRewardBasedVideoOpened();
        HandleRewardBasedVideoStarted();
    };
    revive.onRewarded = [this] { HandleRewardBasedVideoRewarded(); };
    revive.onClosed = [this] { HandleRewardBasedVideoClosed(); };
    RequestRewardBasedVideo();

    RequestRewardBasedSkillVideo();
    RewardedVideo& skill = rewardBasedSkillVideoAd;
    skill.onRewarded = [this] { HandleRewardBasedSkillVideoRewarded(); };
    skill.onLoaded = [this] { HandleRewardBasedSkillVideoLoaded(); };
    skill.onFailedToLoad = [this](const std::string& message) {
        HandleRewardBasedSkillVideoFailedToLoad(message);
    };
    skill.onOpening = [this] {
        HandleRewardBasedSkillVideoOpened();
        HandleRewardBasedSkillVideoStarted();
    };
    skill.onClosed = [this] { HandleRewardBasedSkillVideoClosed(); };
}

void AdManager::Update() {
    // The network's answers are handled here, on the main thread, one at a time.
    rewardBasedVideoAd.DeliverEvents();
    rewardBasedSkillVideoAd.DeliverEvents();
    if (interstitialView_) {
        interstitialView_->DeliverEvents();
    }
}

void AdManager::OnDestroy() {
    if (admanagerInstance == this) {
        admanagerInstance = nullptr;
    }
}

void AdManager::RequestRewardBasedVideo() {
    rewardBasedVideoAd.Load();
}

void AdManager::RequestRewardBasedSkillVideo() {
    rewardBasedSkillVideoAd.Load();
}

void AdManager::RequestInterstitial() {
    // TestAds builds the same empty request either way, so it is not consulted here.
    interstitialView_ = std::make_unique<Interstitial>();
    interstitialView_->onClosed = [this] { HandleOnAdClosed(); };
    interstitialView_->onLoaded = [this] { HandleAdLoaded(); };
    interstitialView_->onOpening = [this] { HandleAdOpening(); };
    interstitialView_->Load();
}

void AdManager::ShowAdmobInterstitial() {
    if (interstitialView_ && interstitialView_->IsLoaded()) {
        interstitialView_->Show();
        ++interstitialShowCount_;
    }
}

void AdManager::ShowAdmobRewardVideo() {
    if (rewardBasedVideoAd.IsLoaded()) {
        rewardBasedVideoAd.Show();
    }
}

void AdManager::ShowAdmobSkillRewardVideo() {
    if (rewardBasedSkillVideoAd.IsLoaded()) {
        rewardBasedSkillVideoAd.Show();
    }
}

// The game never creates a banner, so there is nothing to show or hide.
void AdManager::ShowAdmobBanner() {}
void AdManager::HideAdmobBanner() {}

void AdManager::HandleRewardBasedVideoLoaded() {
    platform::Log::Line("HandleRewardBasedVideoLoaded event received");
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const std::string& /*message*/) {
    // The revive video is the one the player can always ask for, so it is asked for again.
    RequestRewardBasedVideo();
}

void AdManager::HandleRewardBasedVideoOpened() {
    platform::Log::Line("HandleRewardBasedVideoOpened event received");
}

void AdManager::HandleRewardBasedVideoStarted() {
    platform::Log::Line("HandleRewardBasedVideoStarted event received");
}

void AdManager::HandleRewardBasedVideoRewarded() {
    // The coins of the reward button: the button component that grants them is not in the game
    // yet, and a reward with no button in the scene is dropped without a message.
}

void AdManager::HandleRewardBasedVideoClosed() {
    RequestRewardBasedVideo();
    platform::Log::Line("HandleRewardBasedVideoClosed event received");
}

void AdManager::HandleRewardBasedVideoLeftApplication() {
    platform::Log::Line("HandleRewardBasedVideoLeftApplication event received");
}

void AdManager::HandleRewardBasedSkillVideoLoaded() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoFailedToLoad(const std::string& /*message*/) {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoOpened() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoStarted() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoRewarded() {
    // Paying for and firing the pending skill belongs to the skills component, whose reward
    // entry comes with the skills; until then the reward is dropped.
}

void AdManager::HandleRewardBasedSkillVideoClosed() {
    RequestRewardBasedSkillVideo();
}

void AdManager::HandleAdLoaded() {
    interstitialAdLoaded = true;
}

void AdManager::HandleAdOpening() {}

void AdManager::HandleOnAdClosed() {}

void AdManager::HandleOnAdLoaded() {}

void AdManager::HandleOnAdFailedToLoad(const std::string& message) {
    platform::Log::Line("HandleFailedToReceiveAd event received with message: " + message);
}

void AdManager::HandleOnAdOpened() {
    platform::Log::Line("HandleAdOpened event received");
}

void AdManager::HandleOnAdLeavingApplication() {
    platform::Log::Line("HandleAdLeavingApplication event received");
}

}  // namespace skyvolley
