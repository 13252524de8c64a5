#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"

namespace platform {

// The look of a solid play-field object. The material is a key the renderer draws from
// shapes and gradients ("block.band3"), so swapping it swaps the whole look.
class MeshRenderer : public Component {
  public:
    std::string shape = "box";  // "box", "sphere", "chest", ...
    std::string material;
    Color tint = Color::White();
};

}  // namespace platform
