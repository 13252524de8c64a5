#include "progression/MapStep.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"

namespace skyvolley {

void MapStep::ActiveOrPassiveStep(bool isActive) {
    image = gameObject().GetComponent<platform::Image>();
    if (image != nullptr) {
        image->color = isActive ? ActiveColor : PassiveColor;
    }
    mapActive = isActive;
}

}  // namespace skyvolley
