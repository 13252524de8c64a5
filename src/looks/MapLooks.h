#pragma once

namespace platform {
class PainterRegistry;
}

// The backgrounds of the five maps ("map.meadow", "map.dunes", "map.glacier", "map.volcano",
// "map.nebula"), painted from gradients, hills, dunes, peaks and stars, and the rotating sky
// ("sky") that shows behind the field when the player has the 3D background on. The sky reads
// its rotation (degrees about the vertical axis, the sky material's "_Rotation") from the
// paint's spin.y.
namespace skyvolley::looks {

void RegisterMapLooks(platform::PainterRegistry& painters);

}  // namespace skyvolley::looks
