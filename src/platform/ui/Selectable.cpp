/*
 * Combines the widget's own switch and component state with the fader groups, which are asked
 * last.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"
#include "platform/ui/FaderGroup.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroying() &&
           FaderGroup::AllowsInteraction(gameObject());
}

}  // namespace platform
