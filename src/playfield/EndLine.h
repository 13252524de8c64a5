#pragma once

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Routine.h"

namespace platform {
class Collider;
}

namespace skyvolley {

class AdManager;

// What the scene assembly wires into EndLine; it checks that every one is set.
struct EndLineReferences : platform::References {
    platform::Reference<AdManager> adManager{this, "adManager"};
};

// The losing line below the cannon: whatever the spawner laid is removed here, and a block
// reaching it ends the game.
class EndLine : public platform::Component, public EndLineReferences {
  public:
    void OnTriggerEnter(platform::Collider& other) override;

  private:
    platform::Routine InterstitialThenEndPanel();
};

}  // namespace skyvolley
