#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

enum class ReviewErrorCode {
    NoError = 0,
    PlayStoreNotFound = 1,
    ErrorRequestingFlow = 2,
    ErrorLaunchingFlow = 3
};

// The ticket a successful request hands out and the launch consumes.
struct ReviewInfo {
    std::int64_t ticket = 0;
};

// An asynchronous operation of the review flow; the caller looks at it frame by frame.
class ReviewOperation {
  public:
    bool IsDone() const { return done_; }
    ReviewErrorCode Error() const { return error_; }
    // The ticket of a successful request; nothing for a launch or a failure.
    const std::optional<ReviewInfo>& Result() const { return result_; }

    void Complete(ReviewErrorCode error, std::optional<ReviewInfo> result = std::nullopt) {
        done_ = true;
        error_ = error;
        result_ = result;
    }

  private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> result_;
};

// One review-flow client.
class ReviewManager {
  public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// The in-app review flow: hands out clients.
class ReviewFlow {
  public:
    virtual ~ReviewFlow() = default;
    virtual std::unique_ptr<ReviewManager> CreateManager() = 0;
};

}  // namespace platform
