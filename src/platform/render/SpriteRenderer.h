#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"

namespace platform {

// A flat picture in the world (gems, coins, markers, the tutorial finger). Its colour's alpha
// is what sprite fades change.
class SpriteRenderer : public Component {
  public:
    std::string sprite;
    Color color = Color::White();
};

}  // namespace platform
