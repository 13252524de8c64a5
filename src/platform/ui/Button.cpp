/*
 * Stores a button's click handlers and runs them on a press.
 */
#include "platform/ui/Button.h"

#include <utility>

namespace platform {

void Button::AddListener(Handler handler) {
    // Calling an empty std::function would throw during a press.
    if (handler) {
        onClick_.push_back(std::move(handler));
    }
}

bool Button::Press() {
    if (!IsInteractable()) {
        return false;
    }
    // Changing onClick_ while looping over it would invalidate the iteration.
    const std::vector<Handler> handlers = onClick_;
    for (const Handler& handler : handlers) {
        handler();
    }
    return true;
}

}  // namespace platform
