/*
 * Finds an object's drawing order by walking up its parents, passing over disabled canvases and
 * giving 0 when none is found.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"

namespace platform {

int Canvas::SortingOrderOf(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        if (const auto* canvas = node->GetComponent<Canvas>(); canvas && canvas->enabled()) {
            return canvas->sortingOrder;
        }
    }
    return 0;
}

}  // namespace platform
