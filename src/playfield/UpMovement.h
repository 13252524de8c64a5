#pragma once

#include "platform/Component.h"

namespace skyvolley {

// Lifts a coin chest or a pickup one step after its creation and at every round change.
class UpMovement : public platform::Component {
  public:
    bool canMove = true;
    float obstacleTarget = 0.0f;

    void Start() override;
    void Update() override;
    void MoveUp(float moveUpBy);
    // For an object of a continued game, before it starts: it stands where it is put instead
    // of making its first rise.
    void RestoreAtRest();
    // Started and no rise left to run.
    bool AtRest() const;
    // Started: its rise, if still running, ends at RestingY.
    bool Started() const { return started_; }
    float RestingY() const { return obstacleTarget; }
    // Opened (a chest) or picked up: its collider is off and it lingers only for its look
    // (the coins leaving, the pulse fading); it is no longer part of the field.
    bool Taken() const;

  private:
    bool started_ = false;
    bool restored_ = false;
};

}  // namespace skyvolley
