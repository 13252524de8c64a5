#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An event of an ad: handlers are called in the order they subscribed.
template <class... Args>
class AdEvent {
  public:
    void Subscribe(std::function<void(Args...)> handler) {
        handlers_.push_back(std::move(handler));
    }
    void Raise(Args... args) const {
        for (const auto& handler : handlers_) {
            handler(args...);
        }
    }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// A request for an ad, without options: no keywords, test devices or extras.
struct AdRequest {};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// One ad of the network: an interstitial, a rewarded video or a banner. Its events reach the
// game on the main thread, between frames, never inside the call that caused them.
class Ad {
  public:
    virtual ~Ad() = default;

    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the ad if it is loaded; a shown ad is used up until the next load.
    virtual void Show() = 0;
    // Banners only.
    virtual void Hide() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;  // the error's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnUserEarnedReward;  // rewarded videos only
    AdEvent<> OnAdClosed;
};

// The advertising SDK as the game uses it.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::unique_ptr<Ad> Create(AdFormat format, const std::string& unitId) = 0;
};

}  // namespace platform
