#pragma once

#include "platform/Component.h"

namespace skyvolley {

// Spins an object about one of its own axes: a fixed speed for the shop's show-case cannon or
// a spin about the depth axis, otherwise a random speed and direction picked at start.
class Rotation : public platform::Component {
  public:
    float minRotationSpeed = 0.0f;
    float maxRotationSpeed = 0.0f;
    int rotationRotate = 0;
    bool cannonShowCase = false;
    bool rotateZ = false;

    void Start() override;
    void Update() override;

    float currentSpeed() const { return rotationSpeed; }

  private:
    float rotationSpeed = 0.0f;
};

}  // namespace skyvolley
