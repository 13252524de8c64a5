#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Scene.h"

namespace skyvolley {

// What the scene assembly wires into Cannon; it checks that every one is set.
struct CannonReferences : platform::References {
    platform::TemplateReference CannonFireEffect{this, "CannonFireEffect"};
    platform::TemplateReference CannonBullet{this, "CannonBullet"};
};

// One cannon of the catalogue: its own scene object, visible only while it is the active one.
class Cannon : public platform::Component, public CannonReferences {
  public:
    int CannonId = 0;
    int CannonDamage = 0;
    int CannonPriceGem1 = 0;
    int CannonPriceGem2 = 0;
    int CannonPriceGem3 = 0;
    int CannonPriceGem4 = 0;
    float CannonBulletSpeed = 0.0f;
    std::string CannonFireSound;  // the sound the sound component plays for each shot
};

}  // namespace skyvolley
