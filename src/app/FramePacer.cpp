/*
 * Measures frames, decides whether an idle one is drawn, and sleeps out the rest of its time. A
 * frame goes through BeginFrame, DrawDue, Drawn if it was drawn, then EndFrame, all sharing the
 * start time that BeginFrame stores.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace skyvolley {

namespace {

// Weight of the newest drawing cost in the running mean.
constexpr double kCostWeight = 0.25;

}  // namespace

FramePacer::FramePacer(Clock::duration period, Now now, Sleep sleep)
    : period_(std::max(period, Clock::duration(1))),
      now_(now ? std::move(now) : Now([] { return Clock::now(); })),
      sleep_(sleep ? std::move(sleep)
                   : Sleep([](Clock::duration span) { std::this_thread::sleep_for(span); })) {}

float FramePacer::BeginFrame() {
    const Clock::time_point now = now_();
    if (!firstFrame_) {
        firstFrame_ = now;
        frameStart_ = now;
        return std::min(std::chrono::duration<float>(period_).count(), kMaxFrameSeconds);
    }
    const float seconds = std::chrono::duration<float>(now - frameStart_).count();
    frameStart_ = now;
    // frameStart_ has already moved to now, so time cut off by the cap is dropped, not made up in
    // later frames.
    return std::clamp(seconds, 0.0f, kMaxFrameSeconds);
}

bool FramePacer::DrawDue(bool idle) const {
    if (!idle || !lastDrawn_) {
        return true;
    }
    return frameStart_ - *lastDrawn_ >= IdleDrawInterval();
}

void FramePacer::Drawn(Clock::duration cost) {
    const double seconds = std::max(std::chrono::duration<double>(cost).count(), 0.0);
    // With a mean of 4 ms, a drawing of 8 ms gives 4 + 0.25 * 4 = 5 ms. The first cost is taken
    // whole, which is why lastDrawn_ is set only afterwards.
    drawCostSeconds_ =
        lastDrawn_ ? drawCostSeconds_ + kCostWeight * (seconds - drawCostSeconds_) : seconds;
    lastDrawn_ = frameStart_;
}

FramePacer::Clock::duration FramePacer::IdleDrawInterval() const {
    // A cost of 5 ms over a share of 0.01 gives 0.5 s between drawings.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(drawCostSeconds_ / kIdleDrawShare));
    const Clock::duration fastest = std::max(
        IdleFrameInterval(),
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kIdleDrawsPerSecond);
    // The upper limit is raised to fastest for periods beyond two seconds, because std::clamp
    // needs its limits in order.
    return std::clamp(interval, fastest, std::max(fastest, kMaxIdleDrawInterval));
}

FramePacer::Clock::duration FramePacer::IdleFrameInterval() const {
    return std::max(period_, std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                                 kIdleFramesPerSecond);
}

void FramePacer::EndFrame(bool idle) {
    const Clock::duration frame = idle ? IdleFrameInterval() : period_;
    const Clock::duration spent = now_() - frameStart_;
    if (spent < frame) {
        sleep_(frame - spent);
    }
}

FramePacer::Clock::duration FramePacer::Elapsed() const {
    return firstFrame_ ? now_() - *firstFrame_ : Clock::duration::zero();
}

}  // namespace skyvolley
