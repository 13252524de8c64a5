#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace skyvolley {

// The swipe tutorial of the player's very first game.
class AnimationManager : public platform::Component {
  public:
    platform::GameObject* tutSwipe = nullptr;
    platform::GameObject* tutSwipeFinger = nullptr;

    void TutSwipeAnim();
};

}  // namespace skyvolley
