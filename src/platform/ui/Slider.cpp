/*
 * Keeps a number within a range and reports its changes. The setters, pointer input included, all
 * end in SetValue, which constrains the value, compares it with the stored one and only then
 * stores and notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Slider::normalizedValue() const {
    // A range of zero width would divide 0 by 0.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetRange(float min, float max, bool notify) {
    if (!std::isfinite(min) || !std::isfinite(max) || min > max) {
        throw std::invalid_argument("Slider range [" + std::to_string(min) + ", " +
                                    std::to_string(max) + "] is not a finite, ordered range");
    }
    min_ = min;
    max_ = max;
    SetValue(value_, notify);
}

void Slider::SetWholeNumbers(bool wholeNumbers, bool notify) {
    wholeNumbers_ = wholeNumbers;
    SetValue(value_, notify);
}

float Slider::Constrain(float value) const {
    value = std::clamp(value, min_, max_);
    // In a range of 0.2 to 2.8, a value of 2.8 rounds to 3 and is brought back to 2.8.
    if (wholeNumbers_) {
        // Fractional bounds win over wholeness: the value never leaves the range.
        value = std::clamp(std::round(value), min_, max_);
    }
    return value;
}

bool Slider::SetValue(float value, bool notify) {
    // A NaN never equals the stored value, so it would count as a change on each call.
    if (std::isnan(value)) {
        return false;
    }
    const float constrained = Constrain(value);
    if (constrained == value_) {
        return false;
    }
    value_ = constrained;
    if (notify) {
        Notify();
    }
    return true;
}

bool Slider::SetNormalizedValue(float normalized, bool notify) {
    if (std::isnan(normalized)) {
        return false;
    }
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    return SetValue(min_ + (max_ - min_) * t, notify);
}

bool Slider::SetValueFromScreenX(float screenX, bool notify) {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    const UiRect screen = rect->ScreenRect();
    if (screen.width <= 0.0f) {
        return false;
    }
    return SetNormalizedValue((screenX - screen.x) / screen.width, notify);
}

void Slider::AddListener(Handler handler) {
    if (handler) {
        onValueChanged_.push_back(std::move(handler));
    }
}

void Slider::Notify() {
    // Handlers run over a copy, so one may add or remove listeners; each gets the value that was
    // current at the start, even if an earlier one sets another.
    const std::vector<Handler> handlers = onValueChanged_;
    const float current = value_;
    for (const Handler& handler : handlers) {
        handler(current);
    }
}

}  // namespace platform
