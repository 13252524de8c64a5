#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/ui/Label.h"

namespace skyvolley {

// What the scene assembly wires into SaveNotice; it checks that every one is set.
struct SaveNoticeReferences : platform::References {
    platform::Reference<platform::GameObject> box{this, "box"};  // shown and hidden as a whole
    platform::Reference<platform::Label> text{this, "text"};
};

// The notice across the foot of the screen while the game's progress cannot be saved: "Progress
// can't be saved: <reason>". It stays for as long as the save file does not take the changes and
// goes as soon as a write succeeds again, so a player never plays on believing coins are kept.
class SaveNotice : public platform::Component, public SaveNoticeReferences {
  public:
    static constexpr const char* kPrefix = "Progress can't be saved: ";

    void Update() override;
};

}  // namespace skyvolley
