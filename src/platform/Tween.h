#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Vector3.h"

namespace platform {

// Every tween eases with the common out-quad curve; nothing snaps to whole units.
float EaseOutQuad(float t);

using TweenId = std::uint64_t;

// A handle to a tween or a sequence. Handles stay safe after the tween is gone: every
// operation on a finished or killed tween does nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);  // before the first run, not between loops
    Tween& SetLoops(int loops);      // total runs; -1 loops forever, each run from the start
    Tween& OnComplete(std::function<void()> callback);
    void Kill();  // stops where it is; OnComplete does not run
    bool IsActive() const;
    TweenId id() const { return id_; }

    // Sequences only: parts play one after another.
    Tween& Append(Tween tween);  // the tween is taken out of the manager's own list
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> callback);

private:
    friend class TweenManager;
    Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}
    TweenManager* manager_ = nullptr;
    TweenId id_ = 0;
};

// Runs every tween of the scene on scaled game time, so all of them stand still at time
// scale 0. A tween whose target object is gone stops quietly.
//
// A tween reads its start value when it first runs (after its delay); each loop of an endless
// tween or sequence starts again from the values of that first run.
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
    Tween CreateSequence();  // a sequence not bound to an object
    Tween CreateSequence(GameObject& target);  // one that stops when target goes

    void KillTweensOf(const GameObject& target);  // tweens and sequences bound to it
    void KillAll();

    // Advances every running tween by the scaled frame step. Called by the scene.
    void Update(float scaledDelta);

    std::size_t activeCount() const;

private:
    friend class Tween;
    struct Node;
    Node* FindRoot(TweenId id);
    Tween Add(std::unique_ptr<Node> node);
    std::unique_ptr<Node> TakeRoot(TweenId id);

    std::vector<std::unique_ptr<Node>> roots_;
    TweenId nextId_ = 1;
};

}  // namespace platform
