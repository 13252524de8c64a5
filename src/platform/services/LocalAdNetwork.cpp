/*
 * Imitates an ad service with a clock, a seeded random draw and an overlay screen. Load leaves a
 * pending request with the network, Advance moves the clock and turns due requests into queued
 * answers, and Deliver runs the queue, which is where events are raised. Calling Advance before
 * Deliver lets a due load be answered in the same frame. A shown ad becomes an AdScreen that keeps
 * its own time and reports its end through a callback, which queues the closing events.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <utility>

namespace platform {

// What an ad and the answers still travelling to it share: an answer that arrives after the
// game destroyed its ad finds no owner and is dropped.
struct LocalAdState {
    AdFormat format;
    std::string unitId;
    // Cleared by the ad's destructor, so an answer that still holds the state can tell that the ad
    // is gone.
    Ad* owner = nullptr;
    bool loaded = false;
};

namespace {

constexpr const char* kNoFillMessage = "No fill.";

}  // namespace

class LocalAd : public Ad {
  public:
    LocalAd(LocalAdNetwork& network, AdFormat format, const std::string& unitId)
        : network_(network), state_(std::make_shared<LocalAdState>()) {
        state_->format = format;
        state_->unitId = unitId;
        state_->owner = this;
    }
    ~LocalAd() override { state_->owner = nullptr; }

    void Load(const AdRequest&) override { network_.QueueLoad(state_); }
    bool IsLoaded() const override { return state_->loaded; }

    void Show() override {
        if (!state_->loaded) {
            return;
        }
        // Used up before the screen opens: a second Show without a new load returns at the check
        // above.
        state_->loaded = false;
        ++network_.shows_;
        std::weak_ptr<LocalAdState> weak = state_;
        LocalAdNetwork& network = network_;
        network_.Queue([weak] { Raise(weak, &Ad::OnAdOpening); });
        // The callback holds the network by reference, so the network must outlive the screen; the
        // ad is held weakly and may go first.
        network_.screens_.Show(std::make_unique<AdScreen>(
            state_->format, state_->unitId, [weak, &network](bool rewarded) {
                if (rewarded) {
                    // Queued ahead of the closed event, so the game hears of the reward first.
                    network.Queue([weak] { Raise(weak, &Ad::OnUserEarnedReward); });
                }
                network.Queue([weak] { Raise(weak, &Ad::OnAdClosed); });
            }));
    }

    void Hide() override {}

    static void Raise(const std::weak_ptr<LocalAdState>& weak, AdEvent<> Ad::*event) {
        if (const auto state = weak.lock(); state != nullptr && state->owner != nullptr) {
            (state->owner->*event).Raise();
        }
    }

  private:
    LocalAdNetwork& network_;
    std::shared_ptr<LocalAdState> state_;
};

LocalAdNetwork::LocalAdNetwork(ServiceScreens& screens, Settings settings)
    : screens_(screens), settings_(settings), fillDraws_(settings.seed) {
    settings_.fill = std::clamp(settings_.fill, 0.0, 1.0);
    settings_.latency = std::max(settings_.latency, 0.0f);
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetFill(double fill) {
    settings_.fill = std::clamp(fill, 0.0, 1.0);
}

void LocalAdNetwork::Initialize(std::function<void()> done) {
    ++initializations_;
    if (done) {
        Queue(std::move(done));
    }
}

std::unique_ptr<Ad> LocalAdNetwork::Create(AdFormat format, const std::string& unitId) {
    return std::make_unique<LocalAd>(*this, format, unitId);
}

void LocalAdNetwork::QueueLoad(const std::shared_ptr<LocalAdState>& ad) {
    ++requests_;
    // A new request withdraws an ad already loaded: IsLoaded stays false until a filled answer is
    // delivered.
    ad->loaded = false;
    loads_.push_back({ad, clock_ + settings_.latency});
}

void LocalAdNetwork::Advance(float realSeconds) {
    clock_ += std::max(realSeconds, 0.0f);
    std::vector<PendingLoad> due;
    // Stable, so draws and answers follow the order of the Load calls. With latency 0.5 a request
    // made at clock 2.0 is due at 2.5; the small margin absorbs rounding in the summed frame
    // times.
    const auto firstLater = std::stable_partition(
        loads_.begin(), loads_.end(),
        [this](const PendingLoad& load) { return load.dueAt <= clock_ + 1e-9; });
    due.assign(loads_.begin(), firstLater);
    loads_.erase(loads_.begin(), firstLater);
    for (const PendingLoad& load : due) {
        // Each due request spends one draw, even when its ad is gone, so destroying an ad does not
        // shift later outcomes. The fill is read here, so SetFill also affects requests already
        // waiting.
        const bool filled =
            std::uniform_real_distribution<double>(0.0, 1.0)(fillDraws_) < settings_.fill;
        const std::weak_ptr<LocalAdState> weak = load.ad;
        Queue([weak, filled] {
            const auto state = weak.lock();
            if (state == nullptr || state->owner == nullptr) {
                return;
            }
            if (filled) {
                state->loaded = true;
                state->owner->OnAdLoaded.Raise();
            } else {
                state->owner->OnAdFailedToLoad.Raise(kNoFillMessage);
            }
        });
    }
}

void LocalAdNetwork::Deliver() {
    // Answers that the handlers cause (a new load) wait for the next delivery.
    std::vector<std::function<void()>> arrived;
    arrived.swap(answers_);
    for (const auto& answer : arrived) {
        answer();
    }
}

AdScreen::AdScreen(AdFormat format, std::string unitId, std::function<void(bool rewarded)> closed)
    : format_(format), unitId_(std::move(unitId)), closed_(std::move(closed)) {}

float AdScreen::timeLeft() const {
    const float length = rewarded() ? LocalAdNetwork::kRewardedVideoSeconds
                                    : LocalAdNetwork::kInterstitialClosableAfter;
    // An interstitial 3 s in has 5 - 3 = 2 s left; at 7 s the -2 is raised to 0.
    return std::max(length - elapsed_, 0.0f);
}

bool AdScreen::closable() const {
    return rewarded() || elapsed_ >= LocalAdNetwork::kInterstitialClosableAfter;
}

void AdScreen::Advance(float realSeconds) {
    if (finished()) {
        return;
    }
    elapsed_ += std::max(realSeconds, 0.0f);
    if (rewarded() && elapsed_ >= LocalAdNetwork::kRewardedVideoSeconds) {
        Close(true);
    }
}

std::vector<ServiceScreen::Control> AdScreen::Controls() const {
    return {{std::string(kCloseControl), kServiceCloseRect, closable()}};
}

void AdScreen::Press(std::string_view control) {
    if (control == kCloseControl && closable()) {
        Close(false);
    }
}

void AdScreen::Close(bool rewarded) {
    // Lets closed_ run at most once, whether the video's end or the close control comes first.
    if (finished()) {
        return;
    }
    Finish();
    if (closed_) {
        closed_(rewarded);
    }
}

}  // namespace platform
