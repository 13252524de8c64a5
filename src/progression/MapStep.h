#pragma once

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/References.h"

namespace platform {
class Image;
}

namespace skyvolley {

// The step's own image, which shows whether it is reached; the interface layout sets it.
struct MapStepReferences : platform::References {
    platform::Reference<platform::Image> image{this, "image"};
};

// One step of the map progress bar.
class MapStep : public platform::Component, public MapStepReferences {
  public:
    int ScorePoint = 0;
    float ImagePixelsPerUnit = 1.0f;
    bool mapChangePoint = false;
    static constexpr platform::Color ActiveColor = platform::Color::FromBytes(49, 226, 240, 255);
    static constexpr platform::Color PassiveColor = platform::Color::FromBytes(255, 255, 255, 72);
    bool mapActive = false;

    void ActiveOrPassiveStep(bool isActive);
};

}  // namespace skyvolley
