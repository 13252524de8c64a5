#pragma once

#include <array>
#include <cstdint>

#include "platform/Vector3.h"

namespace platform {

// The one random source of the process. Every draw goes through the same fixed engine and
// hand-written distributions, so a run started with the same seed draws the same numbers on
// every machine and standard library, which is what makes a headless replay byte-identical.
// Main thread only, like the rest of the game.
class Random {
  public:
    // Restarts the sequence. Until the first call the source behaves as if seeded with 1.
    static void Seed(std::uint64_t seed);

    // A uniform integer in [min, max); min itself when max <= min.
    static int Range(int min, int max);

    // A uniform real in [min, max], both ends included. The roles swap when max < min.
    static float Range(float min, float max);

    // A uniform point inside the unit ball (its surface included).
    static Vector3 InsideUnitSphere();

    // The engine's whole state: a game continued later draws exactly the numbers the original
    // would have drawn from here on.
    using State = std::array<std::uint64_t, 4>;
    static State GetState();
    // False (and nothing changes) for the all-zero state, from which the engine would only ever
    // draw zeros.
    static bool SetState(const State& state);
};

}  // namespace platform
