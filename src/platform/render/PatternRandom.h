#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A stable 32-bit hash (FNV-1a), for seeds taken from names and keys.
std::uint32_t HashOf(std::string_view text, std::uint32_t seed = 2166136261u);
std::uint32_t HashMix(std::uint32_t a, std::uint32_t b);

// A small deterministic random source for patterns: the same seed draws the same sequence on
// every machine, and it never touches the game's own random source.
class PatternRandom {
  public:
    explicit PatternRandom(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    std::uint32_t Next();
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float Range(float min, float max) { return min + (max - min) * Unit(); }

  private:
    std::uint32_t state_;
};

}  // namespace platform
