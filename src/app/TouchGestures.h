#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Lifetime.h"
#include "platform/Vector3.h"

namespace platform {
class Selectable;
class TouchFeed;
class UiSystem;
}  // namespace platform

namespace skyvolley {

class GameScene;

// The finger moves a player makes, played one frame at a time so that the headless runner and
// the bot (headless or in a window) drive the game only through the touch feed, like a player.
// Each gesture's BeforeFrame queues what the finger does in the coming frame and returns false
// once the gesture is over (and queues nothing then).

// Where a tap on the control bound to `name` (its handler name, else its object's name) would
// land, or why it cannot be tapped.
struct TapTarget {
    platform::Ref<platform::Selectable> widget;
    platform::Vector3 point;  // the control's centre, in reference pixels
    std::string error;        // empty when the control can be tapped

    bool ok() const { return error.empty(); }
};
// A control whose operation takes an argument is named with it ("SureModal", "5").
TapTarget FindTapTarget(const platform::UiSystem& ui, std::string_view name,
                        std::string_view argument = {});

// A point of the play field that no interface element covers, where a finger can aim or press
// the speed button without also pressing a control; none when the interface covers them all.
std::optional<platform::Vector3> FreeFieldPoint(const platform::UiSystem& ui);

// Why the cannon takes no aim from a new touch right now, or empty when it does: aiming must
// be enabled and open for a shot, no panel flag may hold it off, and no finger may be down.
std::string WhyAimingIsClosed(GameScene& game);

// A finger goes down on a point and lifts two frames later: the interface sees a press and a
// release on the same spot, so a control there runs its handler.
class TapGesture {
  public:
    explicit TapGesture(platform::Vector3 point) : point_(point) {}

    bool BeforeFrame(platform::TouchFeed& touches);

  private:
    static constexpr int kLiftFrame = 2;

    platform::Vector3 point_;
    int frame_ = 0;
};

// A tap on a control that also checks the interface took the press: after the frame the
// finger went down, the control must be the pressed widget.
class ControlTap {
  public:
    explicit ControlTap(const TapTarget& target) : target_(target.widget), tap_(target.point) {}

    bool BeforeFrame(GameScene& game);
    // Whether the interface held the control pressed while the finger was down.
    bool pressed() const { return pressed_; }

  private:
    platform::Ref<platform::Selectable> target_;
    TapGesture tap_;
    bool down_ = false;
    bool pressed_ = false;
};

// A drag that turns the cannon to an angle, then the lift that fires. The aiming component
// turns the pivot by (last x - new x) * phoneSpeed * the frame's scaled step, so each move is
// worked out from what is left to turn and the time scale, and checked against the pivot
// after the frame; rounding is taken up by the next move.
class AimGesture {
  public:
    static constexpr float kToleranceDegrees = 0.01f;
    // A fast flick, not a jump: far turns take several frames.
    static constexpr float kMaxPixelsPerFrame = 1080.0f;
    static constexpr int kMaxDragFrames = 240;

    // frameSeconds: the real length of the coming frames.
    AimGesture(float targetDegrees, platform::Vector3 start, float frameSeconds);

    bool BeforeFrame(GameScene& game);

    float targetDegrees() const { return target_; }
    // The pivot's angle when the finger lifted.
    float reachedDegrees() const { return reached_; }

  private:
    enum class Step { Press, Drag, Lift, Done };

    // The next x of the finger, or none when the drag is over.
    std::optional<float> NextDragX(GameScene& game);

    float target_;
    platform::Vector3 finger_;
    float frameSeconds_;
    Step step_ = Step::Press;
    int dragFrames_ = 0;
    int stillFrames_ = 0;
    std::optional<float> lastAngle_;
    float reached_ = 0.0f;
};

}  // namespace skyvolley
