/*
 * Holds an on/off value and tells its listeners of changes; a tap arrives through Press and takes
 * the same path as code.
 */
#include "platform/ui/Toggle.h"

#include <utility>

namespace platform {

bool Toggle::SetIsOn(bool isOn, bool notify) {
    if (isOn == isOn_) {
        return false;
    }
    isOn_ = isOn;
    if (notify) {
        // Copied so that a handler may add or remove listeners during the loop.
        const std::vector<Handler> handlers = onValueChanged_;
        for (const Handler& handler : handlers) {
            handler(isOn);
        }
    }
    return true;
}

void Toggle::AddListener(Handler handler) {
    if (handler) {
        onValueChanged_.push_back(std::move(handler));
    }
}

bool Toggle::Press() {
    if (!IsInteractable()) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

}  // namespace platform
