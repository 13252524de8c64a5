#pragma once

#include "platform/Component.h"

namespace platform {

class GameObject;

// Marks the root of an interface tree and where it is drawn: trees are drawn in ascending
// sortingOrder (hierarchy order among equals), those below 0 behind the play field (the
// background pictures), the rest over it. A tree without a canvas counts as order 0.
class Canvas : public Component {
  public:
    int sortingOrder = 0;

    bool behindWorld() const { return sortingOrder < 0; }

    // The order of the nearest enabled canvas at or above the object.
    static int SortingOrderOf(const GameObject& object);
};

}  // namespace platform
