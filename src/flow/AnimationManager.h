#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"

namespace skyvolley {

// What the scene assembly wires into AnimationManager; it checks that every one is set.
struct AnimationManagerReferences : platform::References {
    platform::Reference<platform::GameObject> tutSwipe{this, "tutSwipe"};
    platform::Reference<platform::GameObject> tutSwipeFinger{this, "tutSwipeFinger"};
};

// The swipe tutorial of the player's very first game.
class AnimationManager : public platform::Component, public AnimationManagerReferences {
  public:
    void TutSwipeAnim();
};

}  // namespace skyvolley
