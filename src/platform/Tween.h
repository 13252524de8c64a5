#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Vector3.h"

namespace platform {

// Every tween eases with the common out-quad curve; nothing snaps to whole units.
float EaseOutQuad(float t);

using TweenId = std::uint64_t;

class TweenManager;

// A handle to a tween or a sequence. Handles stay safe after the tween is gone: every
// operation on a finished or killed tween does nothing. Settings (delay, loops, OnComplete,
// appending) apply to tweens that are not inside a sequence; once a tween is appended, only
// IsActive and Kill still reach it.
class Tween {
  public:
    Tween() = default;

    // Before the first run, not between loops; ignored once the tween has been updated.
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops);  // total runs; -1 loops forever, each run from the start
    Tween& OnComplete(std::function<void()> callback);  // after the last loop
    // Stops where it is; OnComplete does not run. A tween inside a sequence goes quiet but
    // keeps its place in the timeline, so the sequence's later parts keep their timing.
    void Kill();
    bool IsActive() const;
    TweenId id() const { return id_; }

    // Sequences only: parts play one after another; a part's callback runs when the timeline
    // reaches it, once per loop. Leftover time of a frame carries into the following parts.
    // Append takes a tween that has not been updated yet out of the manager's own list.
    Tween& Append(Tween tween);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> callback);

  private:
    friend class TweenManager;
    Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}
    TweenManager* manager_ = nullptr;
    TweenId id_ = 0;
};

// Runs every tween of the scene on scaled game time, so all of them stand still at time
// scale 0. A tween whose target object is gone or being destroyed stops quietly (no
// callbacks); inside a sequence such a tween only goes quiet, keeping its time slot.
//
// A tween reads its start value when it first runs (after its delay); its end value is fixed
// when it is created. Each loop of a looping tween or sequence starts again from the values of
// that first run (the parts of a sequence jump back to them in reverse order, as a rewind).
// A tween of zero duration jumps to its end in its first update (in a sequence: when reached).
// Tweens created during an update (from a callback) first move in the next update.
//
// Every tween eases out-quad. An endless sequence that has nothing left that could show (all
// its tweens quiet, no callbacks) stops quietly at its next loop instead of running forever.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween Move(GameObject& target, Vector3 worldPosition, float duration);
    Tween MoveY(GameObject& target, float worldY, float duration);
    Tween LocalMove(GameObject& target, Vector3 localPosition, float duration);
    Tween LocalMoveX(GameObject& target, float localX, float duration);
    Tween Scale(GameObject& target, float uniformScale, float duration);  // local scale
    Tween LocalRotate(GameObject& target, Vector3 localEulerDegrees, float duration);
    Tween RotateBy(GameObject& target, Vector3 deltaEulerDegrees, float duration);  // additive
    // Any float property of something owned by target (a sprite's alpha, a label's opacity).
    Tween FloatTo(GameObject& target, std::function<float()> get, std::function<void(float)> set,
                  float endValue, float duration);
    Tween Fade(GameObject& target, std::function<float()> getAlpha,
               std::function<void(float)> setAlpha, float endAlpha, float duration) {
        return FloatTo(target, std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
    }
    Tween CreateSequence();                    // a sequence not bound to an object
    Tween CreateSequence(GameObject& target);  // one that stops when target goes

    // Kills the tweens of target and the sequences bound to it; tweens of target inside other
    // sequences go quiet (see Kill). Children of target are not affected.
    void KillTweensOf(const GameObject& target);
    void KillAll();

    // Advances every running tween by the scaled frame step. Called by the scene.
    void Update(float scaledDelta);

    std::size_t activeCount() const;  // running tweens and sequences, not counting parts

  private:
    friend class Tween;
    struct Node;
    enum class Kind : std::uint8_t;
    enum class Step : std::uint8_t;
    struct Slot {
        TweenId id;
        std::unique_ptr<Node> node;  // null once appended into a sequence
    };

    // Factories and handle support.
    std::unique_ptr<Node> NewNode();
    std::unique_ptr<Node> NewSequenceNode();
    Tween AddLeaf(Kind kind, GameObject& target, Vector3 endValue, float duration,
                  std::function<float()> get = {}, std::function<void(float)> set = {});
    Tween Add(std::unique_ptr<Node> node);
    void CountBound(Node& node, const GameObject& target);
    void UncountBound(const Node& node);
    Node* FindRoot(TweenId id);
    Node* FindAnywhere(TweenId id);
    std::unique_ptr<Node> TakeRoot(TweenId id);
    void KillNode(TweenId id);
    void AppendTo(TweenId sequenceId, TweenId tweenId);
    void AppendPart(TweenId sequenceId, float seconds, std::function<void()> callback);

    // The timeline.
    Step Advance(Node& node, double& dt, bool nested, bool muted);
    Step RunLoop(Node& node, double& dt, bool muted);
    Step RunParts(Node& sequence, double& dt, bool muted);
    void Restart(Node& node, bool muted);
    void Rewind(Node& node, bool muted);
    bool RootStopped() const;

    // Housekeeping: finished and killed tweens leave the list between updates.
    void Compact();
    void Recycle(std::unique_ptr<Node> node);

    std::vector<Slot> roots_;  // creation order, so ids ascend
    // Finished nodes kept for reuse, so steady play does not allocate; sequences apart, as
    // they keep the room for their parts.
    std::vector<std::unique_ptr<Node>> pool_;
    std::vector<std::unique_ptr<Node>> sequencePool_;
    std::vector<std::unique_ptr<Node>> graveyard_;  // dead nodes on their way to the pool
    // How many nodes are bound to each object, by its address, from creation until recycled.
    std::unordered_map<const GameObject*, std::size_t> boundCounts_;
    Node* current_ = nullptr;  // the root being advanced
    bool busy_ = false;        // inside Update or Compact
    TweenId nextId_ = 1;
};

}  // namespace platform
