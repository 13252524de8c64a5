#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace skyvolley {

// One cannon of the catalogue: its own scene object, visible only while it is the active one.
class Cannon : public platform::Component {
  public:
    int CannonId = 0;
    int CannonDamage = 0;
    int CannonPriceGem1 = 0;
    int CannonPriceGem2 = 0;
    int CannonPriceGem3 = 0;
    int CannonPriceGem4 = 0;
    float CannonBulletSpeed = 0.0f;
    platform::Template CannonFireEffect;
    platform::Template CannonBullet;
    std::string CannonFireSound;  // the sound the sound component plays for each shot
};

}  // namespace skyvolley
