#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

// A horizontal slider from minValue at the left edge of its rect to maxValue at the right.
// The value always lies in the range (and is whole when wholeNumbers is set); its handlers
// hear each actual change once, whether from a drag or from code.
class Slider : public Selectable {
  public:
    using Handler = std::function<void(float value)>;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return value_; }
    float normalizedValue() const;  // 0 at minValue, 1 at maxValue

    // A range with min above max, or with a bound that is not finite, is a programming error
    // (std::invalid_argument). The value is brought into the new range.
    void SetRange(float min, float max, bool notify = true);
    void SetWholeNumbers(bool wholeNumbers, bool notify = true);
    // Clamps (and rounds for whole numbers); returns whether the value changed. A value that
    // is not a number is refused.
    bool SetValue(float value, bool notify = true);
    bool SetNormalizedValue(float normalized, bool notify = true);
    // The value under a pointer at screen x on the slider's rect.
    bool SetValueFromScreenX(float screenX, bool notify = true);

    void AddListener(Handler handler);
    void RemoveAllListeners() { onValueChanged_.clear(); }
    std::size_t listenerCount() const { return onValueChanged_.size(); }

    std::string_view kind() const override { return "Slider"; }
    void OnPointerDown(UiVector point) override { SetValueFromScreenX(point.x); }
    void OnDrag(UiVector point) override { SetValueFromScreenX(point.x); }

  private:
    float Constrain(float value) const;
    void Notify();

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    std::vector<Handler> onValueChanged_;
};

}  // namespace platform
