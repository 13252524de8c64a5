#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace platform {
class Collider;
}

namespace skyvolley {

class AdManager;

// The losing line below the cannon: whatever the spawner laid is removed here, and a block
// reaching it ends the game.
class EndLine : public platform::Component {
  public:
    AdManager* adManager = nullptr;

    void OnTriggerEnter(platform::Collider& other) override;

  private:
    platform::Routine InterstitialThenEndPanel();
};

}  // namespace skyvolley
