/*
 * Derives repeatable 32-bit values from text and numbers with unsigned arithmetic, which wraps
 * instead of overflowing.
 */
#include "platform/render/PatternRandom.h"

namespace platform {

std::uint32_t HashOf(std::string_view text, std::uint32_t seed) {
    std::uint32_t hash = seed;
    for (const char c : text) {
        // Without the cast, bytes above 127 would sign-extend where char is signed and hash
        // differently there.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t HashMix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t x = a ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::uint32_t PatternRandom::Next() {
    // xorshift32: tiny, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

}  // namespace platform
