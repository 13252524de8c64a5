#pragma once

#include "platform/Component.h"

namespace platform {

class GameObject;

// One opacity and two switches for a whole subtree of widgets (a flash overlay, a panel that
// fades in). The renderer multiplies every colour below by the product of the groups' alphas;
// a group that is not interactable makes every widget below it inert, and one that does not
// block raycasts lets pointers fall through everything below it.
class FaderGroup : public Component {
  public:
    float alpha = 1.0f;  // read as 0 to 1 wherever it is applied
    bool interactable = true;
    bool blocksRaycasts = true;

    // Keeps alpha within 0 to 1 so fades can step past their end without overshooting; a
    // value that is not a number is refused and the alpha stays as it was.
    void SetAlpha(float value);
    float clampedAlpha() const;

    // Over the enabled groups on the object and its ancestors.
    static float AlphaOf(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace platform
