#pragma once

#include <array>
#include <vector>

namespace skyvolley {

// Values the game's design fixes. They are not tuning: the rules below and the players' habits
// are built on them, so they live here once instead of in the content file.
namespace fixed {
// The most balls a player can gather; volleys and pickups stop adding at it.
inline constexpr int kBallCeiling = 20;
// How far blocks, chests and pickups rise at every move, and how long the move takes.
inline constexpr float kRowStep = 2.0f;
inline constexpr float kRiseSeconds = 0.7f;
// The cannon turns between these angles about z; at rest it points straight along -y.
inline constexpr float kMinAimDegrees = 110.0f;
inline constexpr float kMaxAimDegrees = 250.0f;
inline constexpr float kRestAimDegrees = 180.0f;
// The global time scale of normal play, and after the speed button.
inline constexpr float kNormalTimeScale = 1.4f;
inline constexpr float kSpeedUpTimeScale = 2.0f;
// A block counts as on screen from this height up.
inline constexpr float kOnScreenMinY = -6.0f;
// The coin balance of the first-login record. It belongs to the stored record's format, which
// the static DatabaseHelper builds wherever a record is missing, so it is not a scene setting.
inline constexpr int kStartingCoins = 50;
}  // namespace fixed

// Relative odds of the gem kinds 1 to 4 in a new block.
struct GemOdds {
    std::array<int, 4> weights{40, 30, 20, 10};

    int Total() const;
    // The gem kind (1 to 4) for a draw from [0, Total()).
    int KindFor(int draw) const;
};

// The game's tuning: read from the "rules" section of the content file, so that balancing the
// game never means hunting through code. Every member starts at the value the game ships with,
// so a file that leaves one out plays as the shipped game does.
struct GameRules {
    // The spawner's difficulty for the games whose play count lies in [fromPlays, toPlays].
    struct DifficultyStep {
        int fromPlays = 0;
        int toPlays = 0;
        float level = 0.0f;
    };

    // Seconds between the balls of a volley.
    float reloadTime = 0.09f;
    // Degrees the cannon turns per pixel of drag and second of scaled time.
    float phoneSpeed = 6.0f;
    // A ball's speed cap.
    float maxVelocity = 16.0f;
    int startingBalls = 1;
    // A row holds a chest, a pickup and each block with odds of one in these.
    int tokenFrequency = 3;
    int powerUpFrequency = 3;
    int obtacleFrequency = 3;
    std::vector<DifficultyStep> difficulty{
        {1, 2, 0.58f}, {3, 4, 0.53f}, {5, 6, 0.5f}, {7, 10, 0.49f}, {11, 15, 0.48f}};
    // The difficulty of every play count no step covers.
    float otherDifficulty = 0.47f;
    GemOdds gemOdds;
    // The coin price of skills 1 to 4: about one skill every one to three games of a steady
    // player's coins.
    std::array<int, 4> skillPrices{12, 20, 16, 24};

    float DifficultyFor(int playCount) const;
};

}  // namespace skyvolley
