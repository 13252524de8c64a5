#pragma once

namespace platform {
class PainterRegistry;
}

// The particle effects: a ball's hit, a block's burst, the cannon's muzzle flash, a cannon's
// selection, a chest opening and the map change. Each is drawn from its age alone, with a
// pattern drawn from its own seed, so a frame shows the same sparks however often it is drawn.
namespace skyvolley::looks {

void RegisterEffectLooks(platform::PainterRegistry& painters);

}  // namespace skyvolley::looks
