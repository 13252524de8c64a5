#pragma once

#include "platform/Component.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace skyvolley {

// The notice across the foot of the screen while the game's progress cannot be saved: "Progress
// can't be saved: <reason>". It stays for as long as the save file does not take the changes and
// goes as soon as a write succeeds again, so a player never plays on believing coins are kept.
class SaveNotice : public platform::Component {
  public:
    struct References {
        platform::GameObject* box = nullptr;  // shown and hidden as a whole
        platform::Label* text = nullptr;
    };
    References refs;

    static constexpr const char* kPrefix = "Progress can't be saved: ";

    void Update() override;
};

}  // namespace skyvolley
