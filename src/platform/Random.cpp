#include "platform/Random.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// splitmix64 spreads a seed of any shape (0, 1, 2, ...) over the engine's whole state.
std::uint64_t SplitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// xoshiro256**: small, fast, and its output is fixed by its definition alone.
class Xoshiro256StarStar {
  public:
    explicit Xoshiro256StarStar(std::uint64_t seed) { Reseed(seed); }

    void Reseed(std::uint64_t seed) {
        std::uint64_t mix = seed;
        for (auto& word : state_) {
            word = SplitMix64(mix);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = RotateLeft(state_[3], 45);
        return result;
    }

    const Random::State& state() const { return state_; }
    void SetState(const Random::State& state) { state_ = state; }

  private:
    Random::State state_{};
};

Xoshiro256StarStar& Engine() {
    static Xoshiro256StarStar engine(1);
    return engine;
}

// A uniform integer in [0, span), span > 0. Draws below 2^64 mod span are thrown away so that
// every residue is reached by exactly as many raw values as every other.
std::uint64_t Below(std::uint64_t span) {
    const std::uint64_t rejectBelow = (0 - span) % span;
    std::uint64_t draw = Engine().Next();
    while (draw < rejectBelow) {
        draw = Engine().Next();
    }
    return draw % span;
}

// The real range is cut into 2^24 equal steps (a float's precision) and one of the 2^24 + 1
// grid points is drawn, so both ends come up as often as any inner point.
constexpr std::uint64_t kRealSteps = std::uint64_t{1} << 24;

double UnitInclusive() {
    return static_cast<double>(Below(kRealSteps + 1)) / static_cast<double>(kRealSteps);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().Reseed(seed);
}

Random::State Random::GetState() {
    return Engine().state();
}

bool Random::SetState(const State& state) {
    if (std::all_of(state.begin(), state.end(), [](std::uint64_t word) { return word == 0; })) {
        return false;
    }
    Engine().SetState(state);
    return true;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float min, float max) {
    const double value = min + (static_cast<double>(max) - min) * UnitInclusive();
    // Rounding to float must not step outside the bounds the caller asked for.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the density even; about half of the draws are
    // kept. The test runs on the float values returned, so the point is inside as stored.
    while (true) {
        const Vector3 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

}  // namespace platform
