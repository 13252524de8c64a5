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
};

}  // namespace skyvolley
