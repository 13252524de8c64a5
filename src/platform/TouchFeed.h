#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"
#include "platform/ui/UiGeometry.h"

union SDL_Event;

namespace platform {

// Where the 1080 x 1920 reference frame of the layout is drawn inside the window, in the
// window's own coordinates (those of SDL's mouse events). A window layer that lets SDL scale to
// a logical size of 1080 x 1920 gets event coordinates in that size already and passes the
// default mapping.
struct ScreenMapping {
    float windowWidth = kReferenceWidth;
    float windowHeight = kReferenceHeight;
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float viewportWidth = kReferenceWidth;
    float viewportHeight = kReferenceHeight;

    // The largest rectangle of the reference's shape centred in the window, with bars on the
    // two other sides.
    static ScreenMapping Letterboxed(float windowWidth, float windowHeight);

    bool valid() const;  // positive, finite sizes
    // Points in the bars map outside 0..1080 x 0..1920; they are still touches.
    Vector3 WindowToReference(float x, float y) const;
    Vector3 NormalizedToReference(float x, float y) const;  // 0..1 across the window
};

enum class RawTouchKind { Down, Move, Up, Cancel };

// One event of a finger as the platform reports it, in reference pixels. An Up or Cancel
// without a position leaves the touch where it last was.
struct RawTouchEvent {
    RawTouchKind kind = RawTouchKind::Down;
    int fingerId = 0;
    std::optional<Vector3> position;
};

// Turns raw finger events into the per-frame touches of Input, the way a phone's engine does:
// a finger's touch is Began in the frame it goes down, Moved in a frame its position changed,
// Stationary otherwise, Ended or Cancelled in the frame it lifts, and gone in the frame after.
// Every phase gets a frame of its own: a finger that goes down and up between two frames is
// Began in one frame and Ended in the next, and moves queued behind a down are seen as Moved
// one frame later, so nothing a fast tap or drag does is lost.
//
// Events are queued at any time (from SDL, or scripted by the headless runner) and become the
// touches of the next frame's input step (OnInput).
class TouchFeed : public SceneSystem {
  public:
    // Registers itself with the scene (AddSystem) as the source of Input::Of(scene);
    // std::logic_error if the scene already has a feed. Must be destroyed before its scene.
    explicit TouchFeed(Scene& scene);
    ~TouchFeed() override;
    TouchFeed(const TouchFeed&) = delete;
    TouchFeed& operator=(const TouchFeed&) = delete;

    const Input& input() const { return input_; }

    void Queue(const RawTouchEvent& event);

    // A scripted finger 0, in reference pixels; Up and Cancel lift it where it last was.
    void Down(float x, float y);
    void Move(float x, float y);
    void Up();
    void Cancel();

    // Finger events become touches; the mouse's left button is finger 0 (SDL's own copies of
    // finger events as mouse events are left out, so a finger never counts twice); losing the
    // window's focus cancels every touch. Returns whether the event was taken.
    bool HandleSdlEvent(const SDL_Event& event, const ScreenMapping& mapping);

    void OnInput(Scene& scene) override;

    // Moves the queued events into this frame's touches; OnInput does this.
    void AdvanceFrame();

    std::size_t queuedEventCount() const { return queue_.size(); }

  private:
    struct Tracked {
        Touch touch;
        Vector3 frameStart;  // position at the start of this frame
    };
    struct SdlFinger {
        std::int64_t touchId;
        std::int64_t fingerId;
        int id;
    };

    Tracked* Find(int fingerId);
    void Apply(const RawTouchEvent& event);
    void Publish();
    bool FingerIdTaken(int id) const;
    int TakeFingerId(std::int64_t touchId, std::int64_t fingerId);
    const SdlFinger* FindSdlFinger(std::int64_t touchId, std::int64_t fingerId) const;
    void CancelEverything();

    Scene& scene_;
    Input input_;
    std::vector<RawTouchEvent> queue_;
    std::vector<Tracked> tracked_;  // oldest first
    std::vector<int> waiting_;      // fingers whose next events wait for the next frame
    std::vector<SdlFinger> sdlFingers_;
    bool mouseDown_ = false;
};

}  // namespace platform
