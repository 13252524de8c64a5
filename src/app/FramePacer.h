#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace skyvolley {

// The windowed game's frame clock. It hands each frame the real time that passed since the
// last one, capped so that a stall (a dragged window, a slow disk) does not turn into one huge
// physics step that lets balls tunnel through blocks, and it sleeps out whatever is left of the
// frame period, so a renderer whose present does not wait for the display (the software
// renderer, a virtual display) still leaves the processor idle between frames.
//
// It also decides which frames run and which are drawn. While someone plays, every frame of
// the display runs and is drawn. A screen left alone (the start screen nobody touches) has
// only slow pulses moving on it: its frames run kIdleFramesPerSecond times a second, and it is
// drawn at most kIdleDrawsPerSecond times a second, fewer where drawing is dear, so that
// drawing stays under kIdleDrawShare of one core, and at least every kMaxIdleDrawInterval.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using Sleep = std::function<void(Clock::duration)>;

    static constexpr float kMaxFrameSeconds = 1.0f / 20.0f;
    // Within kMaxFrameSeconds, so an idle frame still gets all of its real time.
    static constexpr int kIdleFramesPerSecond = 25;
    static constexpr int kIdleDrawsPerSecond = 8;
    static constexpr double kIdleDrawShare = 0.01;
    static constexpr Clock::duration kMaxIdleDrawInterval = std::chrono::seconds(2);

    // period: the display's frame time. now and sleep default to the steady clock and the
    // current thread's sleep; tests pass their own.
    explicit FramePacer(Clock::duration period, Now now = {}, Sleep sleep = {});

    // Starts a frame; returns its length in seconds: the time since the previous frame began,
    // at most kMaxFrameSeconds. The first frame is one period long.
    float BeginFrame();

    // Whether the frame begun last should be drawn; idle: nobody is playing or touching.
    bool DrawDue(bool idle) const;
    // Notes that the frame was drawn, and the processor time drawing and presenting it took.
    void Drawn(Clock::duration cost);

    // Sleeps until the next frame is due: one period after the start of this one, or one idle
    // frame's time when idle; at once if the frame used it up.
    void EndFrame(bool idle = false);

    Clock::duration period() const { return period_; }
    // Real time since the first frame began.
    Clock::duration Elapsed() const;
    // How far apart idle frames are drawn, from the recent cost of drawing one.
    Clock::duration IdleDrawInterval() const;
    // How far apart idle frames run: never closer than the display's own frames.
    Clock::duration IdleFrameInterval() const;

  private:
    Clock::duration period_;
    Now now_;
    Sleep sleep_;
    std::optional<Clock::time_point> firstFrame_;
    Clock::time_point frameStart_{};
    std::optional<Clock::time_point> lastDrawn_;
    double drawCostSeconds_ = 0.0;  // a running mean, so one slow frame does not stall idling
};

}  // namespace skyvolley
