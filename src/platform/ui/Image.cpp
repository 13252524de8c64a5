/*
 * Works out which part of its rect an image covers.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Image::clampedFillAmount() const {
    // A fill that is not a number counts as empty.
    return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

UiRect Image::FilledScreenRect() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return {};
    }
    UiRect screen = rect->ScreenRect();
    if (type == Type::Filled) {
        // Only the width shrinks: 200 wide at 0.25 becomes 50.
        screen.width *= clampedFillAmount();
    }
    return screen;
}

}  // namespace platform
