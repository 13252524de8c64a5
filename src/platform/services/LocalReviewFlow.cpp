/*
 * Review calls are answered through a queue: the manager creates an operation, Answer stores it
 * with a countdown, and Deliver runs the answer when the countdown ends. The answer to a launch
 * either completes at once, inside the quiet time, or writes a prompt row and puts up the rating
 * card. Pressing a control on the card then updates that row and completes the operation. Nothing
 * completes unless Deliver keeps being called.
 */
#include "platform/services/LocalReviewFlow.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS service_review_prompts (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "shown_at INTEGER NOT NULL, rating INTEGER NOT NULL)";
// The rating column's value for "Not now".
constexpr std::int64_t kNoRating = 0;

constexpr float kStarSize = 130.0f;
constexpr float kStarGap = 20.0f;
constexpr float kStarsTop = 900.0f;
// The stars span 900 to 1030 vertically, which leaves 90 units before this button starts at 1120.
const UiRect kNotNowRect{340.0f, 1120.0f, 400.0f, 120.0f};

// Controls and Press both build the name here, so the name a star is listed under is the one its
// press is matched against.
std::string StarControl(int stars) {
    return "RateStar" + std::to_string(stars);
}

}  // namespace

// Holds the flow by reference, so the flow must outlive its managers.
class LocalReviewManager : public ReviewManager {
  public:
    explicit LocalReviewManager(LocalReviewFlow& flow) : flow_(flow) {}

    std::shared_ptr<const ReviewOperation> RequestReviewFlow() override {
        auto operation = std::make_shared<ReviewOperation>();
        // The answer captures the flow and not this manager, so it still works when the caller
        // drops the manager before the answer is due.
        LocalReviewFlow& flow = flow_;
        flow_.Answer(operation, [&flow, operation] {
            // Read when the answer runs, so a change made through settings() after the request
            // still counts.
            if (flow.settings_.requestsFail) {
                operation->Complete(ReviewErrorCode::ErrorRequestingFlow);
            } else {
                operation->Complete(ReviewErrorCode::NoError, ReviewInfo{flow.nextTicket_++});
            }
        });
        return operation;
    }

    // The ticket is not looked at; the quiet time alone decides whether the card appears.
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo&) override {
        auto operation = std::make_shared<ReviewOperation>();
        LocalReviewFlow& flow = flow_;
        flow_.Answer(operation, [&flow, operation] { flow.Launch(operation); });
        return operation;
    }

  private:
    LocalReviewFlow& flow_;
};

LocalReviewFlow::LocalReviewFlow(ServiceDatabase& database, ServiceScreens& screens,
                                 ServiceClock clock, Settings settings)
    : database_(database), screens_(screens), clock_(std::move(clock)), settings_(settings) {
    database_.Execute(kSchema);
}

// A card can outlive the flow, since LocalServices destroys its flow before its screens. The
// cleared flag tells the card's callback not to touch the flow any more.
LocalReviewFlow::~LocalReviewFlow() {
    *alive_ = false;
}

std::unique_ptr<ReviewManager> LocalReviewFlow::CreateManager() {
    return std::make_unique<LocalReviewManager>(*this);
}

void LocalReviewFlow::Answer(std::shared_ptr<ReviewOperation> operation,
                             std::function<void()> answer) {
    pending_.push_back({std::move(operation), kAnswerDeliveries, std::move(answer)});
}

void LocalReviewFlow::Deliver() {
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Counts down before testing: with a start value of 2, the first Deliver leaves 1 and the
        // second reaches 0 and runs the answer.
        if (--it->deliveriesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // The due answers have already left pending_, so one that queues another answer cannot disturb
    // the loop above.
    for (const Pending& answer : due) {
        answer.answer();
    }
}

bool LocalReviewFlow::Quiet() const {
    // The bound is strict: a card shown at 1,000,000 blocks launches up to 3,591,999, and at
    // 3,592,000 the next one may appear. The rating plays no part, so "Not now" blocks as long as
    // five stars do.
    const auto rows =
        database_.Query("SELECT 1 FROM service_review_prompts WHERE shown_at > ?1 LIMIT 1",
                        {clock_() - kQuietSeconds});
    return !rows.empty();
}

void LocalReviewFlow::Launch(const std::shared_ptr<ReviewOperation>& operation) {
    if (Quiet()) {
        operation->Complete(ReviewErrorCode::NoError);
        return;
    }
    // Written before the card is answered, so a game closed with the card still up has used its
    // prompt, and the row reads as "Not now".
    database_.Execute("INSERT INTO service_review_prompts (shown_at, rating) VALUES (?1, ?2)",
                      {clock_(), kNoRating});
    const std::int64_t promptId = database_.LastInsertId();
    std::weak_ptr<bool> alive = alive_;
    screens_.Show(
        std::make_unique<RatingCard>([this, alive, operation, promptId](std::optional<int> rating) {
            // Only the recording needs the flow. The operation is shared, so it completes even
            // when the flow is gone.
            if (const auto flow = alive.lock(); flow != nullptr && *flow) {
                Record(promptId, rating);
            }
            operation->Complete(ReviewErrorCode::NoError);
        }));
}

void LocalReviewFlow::Record(std::int64_t promptId, std::optional<int> rating) {
    database_.Execute("UPDATE service_review_prompts SET rating = ?1 WHERE id = ?2",
                      {rating ? std::int64_t{*rating} : kNoRating, promptId});
}

std::vector<LocalReviewFlow::Prompt> LocalReviewFlow::Prompts() const {
    std::vector<Prompt> prompts;
    for (const auto& row :
         database_.Query("SELECT shown_at, rating FROM service_review_prompts ORDER BY id")) {
        Prompt prompt{ServiceDatabase::Int(row[0]), std::nullopt};
        if (const std::int64_t rating = ServiceDatabase::Int(row[1]); rating != kNoRating) {
            prompt.rating = static_cast<int>(rating);
        }
        prompts.push_back(prompt);
    }
    return prompts;
}

RatingCard::RatingCard(std::function<void(std::optional<int>)> done) : done_(std::move(done)) {}

std::vector<ServiceScreen::Control> RatingCard::Controls() const {
    std::vector<Control> controls;
    // Five stars and four gaps make 5 * 130 + 4 * 20 = 730, centred across the reference width;
    // each star starts 150 after the one before.
    const float rowWidth = kStars * kStarSize + (kStars - 1) * kStarGap;
    const float left = (kReferenceWidth - rowWidth) * 0.5f;
    for (int star = 1; star <= kStars; ++star) {
        const float x = left + static_cast<float>(star - 1) * (kStarSize + kStarGap);
        controls.push_back({StarControl(star), {x, kStarsTop, kStarSize, kStarSize}, true});
    }
    controls.push_back({std::string(kNotNowControl), kNotNowRect, true});
    return controls;
}

void RatingCard::Press(std::string_view control) {
    std::optional<int> rating;
    if (control != kNotNowControl) {
        for (int star = 1; star <= kStars; ++star) {
            if (control == StarControl(star)) {
                rating = star;
            }
        }
        // "Not now" skips this block, so an empty rating here means an unknown control name; the
        // press is ignored and the card is not finished.
        if (!rating) {
            return;
        }
    }
    Finish();
    if (done_) {
        done_(rating);
    }
}

}  // namespace platform
