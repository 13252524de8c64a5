/*
 * Answers two table lookups on the tuning values: the difficulty for a play count, and the gem
 * kind for a draw.
 */
#include "flow/GameRules.h"

#include <numeric>

namespace skyvolley {

float GameRules::DifficultyFor(int playCount) const {
    for (const DifficultyStep& step : difficulty) {
        if (playCount >= step.fromPlays && playCount <= step.toPlays) {
            return step.level;
        }
    }
    return otherDifficulty;
}

int GemOdds::Total() const {
    return std::accumulate(weights.begin(), weights.end(), 0);
}

int GemOdds::KindFor(int draw) const {
    int upTo = 0;
    for (std::size_t kind = 0; kind < weights.size(); ++kind) {
        upTo += weights[kind];
        // With weights 40, 30, 20, 10, draw 39 gives kind 1 and draw 40 gives kind 2.
        if (draw < upTo) {
            return static_cast<int>(kind) + 1;
        }
    }
    return static_cast<int>(weights.size());
}

}  // namespace skyvolley
