#pragma once

#include <optional>

#include "looks/TrajectoryGuide.h"

namespace skyvolley {

class GameScene;

// The aiming guide of the running scene: the flight of the active cannon's next ball from the
// pivot along its line of fire, up to the first thing it would touch. Nothing while the guide
// is hidden. The screen draws it and the runner's state reports its first hit, so both show
// the same path.
std::optional<TrajectoryPath> ShownAimingGuide(GameScene& scene);

}  // namespace skyvolley
