#include "playfield/UpMovement.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace skyvolley {

namespace {
constexpr float kRiseStep = 2.0f;
constexpr float kRiseSeconds = 0.7f;
}  // namespace

void UpMovement::Start() {
    obstacleTarget = gameObject().position().y + kRiseStep;
}

void UpMovement::Update() {
    if (canMove) {
        canMove = false;
        scene().tweens().MoveY(gameObject(), obstacleTarget, kRiseSeconds);
    }
}

void UpMovement::MoveUp(float moveUpBy) {
    obstacleTarget = gameObject().position().y + moveUpBy;
    scene().tweens().MoveY(gameObject(), obstacleTarget, kRiseSeconds);
    // The next frame starts the same move once more, as a block does.
    canMove = true;
}

}  // namespace skyvolley
