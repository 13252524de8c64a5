#pragma once

#include "platform/Component.h"

namespace skyvolley {

// An endless pulsing scale and an endless alpha blink for a scene sprite or icon.
class CustomAnim : public platform::Component {
  public:
    bool scale = false;
    bool colorFade = false;
    float colorFadeDelay = 0.0f;
    float scaleStartValue = 0.0f;
    float scaleEndValue = 0.0f;
    float scaleDuration = 0.0f;

    void Start() override;

  private:
    void StartPulse();
    void StartBlink();
};

}  // namespace skyvolley
