#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

// A push button: pressing it runs its handlers, in the order they were added.
class Button : public Selectable {
  public:
    using Handler = std::function<void()>;

    void AddListener(Handler handler);
    void RemoveAllListeners() { onClick_.clear(); }
    std::size_t listenerCount() const { return onClick_.size(); }

    // Runs the handlers if the button is interactable (which needs it visible); returns
    // whether it did. A handler may change the listeners or hide the button: the press
    // finishes with the handlers it started with.
    bool Press();

    std::string_view kind() const override { return "Button"; }
    void OnClick() override { Press(); }

  private:
    std::vector<Handler> onClick_;
};

}  // namespace platform
