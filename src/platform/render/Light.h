#pragma once

#include "platform/Component.h"

namespace platform {

// The scene's directional light: how brightly it lights the play field. 1 is the field's own
// look; more brightens it.
class Light : public Component {
  public:
    float intensity = 1.0f;
};

}  // namespace platform
