#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ReviewFlow.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceDatabase.h"
#include "platform/services/ServiceScreens.h"

namespace platform {

// A review flow that runs on the device: a launch shows the game's own rating card (five
// stars and "Not now"), keeps the rating in the service tables of the preference database,
// and shows the card at most once in 30 days, whoever asks; a launch inside that time ends at
// once without a card, as a store's quota does. Requests and launches answer a few deliveries
// later; the launch answers when the card is put away.
class LocalReviewFlow : public ReviewFlow {
  public:
    static constexpr std::int64_t kQuietSeconds = 30LL * 24 * 60 * 60;
    static constexpr int kAnswerDeliveries = 2;

    struct Settings {
        bool requestsFail = false;  // every request ends with ErrorRequestingFlow
    };
    struct Prompt {
        std::int64_t shownAt = 0;
        std::optional<int> rating;  // 1 to 5; nothing for "Not now"
    };

    LocalReviewFlow(ServiceDatabase& database, ServiceScreens& screens, ServiceClock clock,
                    Settings settings);
    ~LocalReviewFlow() override;

    std::unique_ptr<ReviewManager> CreateManager() override;

    void Deliver();

    std::vector<Prompt> Prompts() const;
    Settings& settings() { return settings_; }

  private:
    friend class LocalReviewManager;
    struct Pending {
        std::shared_ptr<ReviewOperation> operation;
        int deliveriesLeft;
        std::function<void()> answer;
    };

    void Answer(std::shared_ptr<ReviewOperation> operation, std::function<void()> answer);
    void Launch(const std::shared_ptr<ReviewOperation>& operation);
    bool Quiet() const;
    void Record(std::int64_t promptId, std::optional<int> rating);

    ServiceDatabase& database_;
    ServiceScreens& screens_;
    ServiceClock clock_;
    Settings settings_;
    std::vector<Pending> pending_;
    std::int64_t nextTicket_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The rating card.
class RatingCard : public ServiceScreen {
  public:
    static constexpr int kStars = 5;
    static constexpr std::string_view kNotNowControl = "RateNotNow";

    // `done` gets the stars given, or nothing for "Not now".
    explicit RatingCard(std::function<void(std::optional<int> rating)> done);
    std::string_view Kind() const override { return "rating"; }
    std::vector<Control> Controls() const override;
    void Press(std::string_view control) override;

  private:
    std::function<void(std::optional<int>)> done_;
};

}  // namespace platform
