#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

// An on/off switch. Its handlers hear every change of isOn, whether from a tap or from code,
// unless the code asks for no notice (loading stored settings into the controls).
class Toggle : public Selectable {
  public:
    using Handler = std::function<void(bool isOn)>;

    bool isOn() const { return isOn_; }
    // Returns whether the value changed; handlers run only on a change.
    bool SetIsOn(bool isOn, bool notify = true);

    void AddListener(Handler handler);
    void RemoveAllListeners() { onValueChanged_.clear(); }
    std::size_t listenerCount() const { return onValueChanged_.size(); }

    // A tap: flips the switch if interactable; returns whether it did.
    bool Press();

    std::string_view kind() const override { return "Toggle"; }
    void OnClick() override { Press(); }

  private:
    bool isOn_ = false;
    std::vector<Handler> onValueChanged_;
};

}  // namespace platform
