/*
 * Sets the image colour and the mapActive flag together, so that they agree.
 */
#include "progression/MapStep.h"

#include "platform/ui/Image.h"

namespace skyvolley {

void MapStep::ActiveOrPassiveStep(bool isActive) {
    image->color = isActive ? ActiveColor : PassiveColor;
    mapActive = isActive;
}

}  // namespace skyvolley
