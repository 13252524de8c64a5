/*
 * Turns each lift into a tween towards obstacleTarget; canMove asks the next Update for one MoveY
 * and is cleared as it is served. RestoreAtRest has to come before Start, which picks the first
 * target: the present height for a restored object, one row step higher otherwise.
 */
#include "playfield/UpMovement.h"

#include "flow/GameRules.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace skyvolley {

void UpMovement::Start() {
    started_ = true;
    obstacleTarget = gameObject().position().y + (restored_ ? 0.0f : fixed::kRowStep);
}

void UpMovement::RestoreAtRest() {
    restored_ = true;
    canMove = false;
}

bool UpMovement::AtRest() const {
    // canMove goes false when the tween begins, so the height comparison is what detects a rise
    // still running.
    return started_ && !canMove && gameObject().position().y == obstacleTarget;
}

bool UpMovement::Taken() const {
    const auto* collider = gameObject().GetComponent<platform::Collider>();
    return collider != nullptr && !collider->enabled();
}

void UpMovement::Update() {
    if (canMove) {
        canMove = false;
        scene().tweens().MoveY(gameObject(), obstacleTarget, fixed::kRiseSeconds);
    }
}

void UpMovement::MoveUp(float moveUpBy) {
    obstacleTarget = gameObject().position().y + moveUpBy;
    scene().tweens().MoveY(gameObject(), obstacleTarget, fixed::kRiseSeconds);
    // The next frame starts the same move once more, as a block does.
    canMove = true;
}

}  // namespace skyvolley
