#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Random.h"

namespace skyvolley {

// A game in progress as it stood at a round change: everything needed to rebuild it exactly,
// and nothing that the player record already keeps. Most are taken with the field at rest; one
// taken when a volley was fired sooner holds the draws still to come.
struct SavedRun {
    enum class Kind { Block, Chest, Pickup };

    // One object of the play field, in the object pool's order, where it comes to rest.
    struct FieldObject {
        Kind kind = Kind::Block;
        float x = 0.0f;
        float y = 0.0f;
        // Laid by the round change but not started yet (a volley fired in that very frame):
        // it is laid again as new, and rises and draws its HP and gem as a new one does.
        bool fresh = false;
        // Blocks only; gem 0 is still to be drawn.
        int hp = 0;
        int gemType = 0;
        int mapTemplate = 0;
        std::string hpText;  // a block that was hit shows its HP unformatted

        bool operator==(const FieldObject&) const = default;
    };

    std::vector<FieldObject> objects;
    int countOfBalls = 1;
    int score = 0;
    int roundCounterer = 0;
    float difficultLevel = 0.0f;
    bool reviveUsed = false;
    int bestBeforeThisGame = 0;  // the best score when the game began: beating it is a new best
    int mapStep = 0;
    int skill4IsActiveRound = 0;
    bool skillUsedRound = false;
    bool canSpawn = true;
    float aimAngle = 0.0f;
    // The voice pickers' memory of their last lines: how many draws the next pick takes
    // depends on it.
    int roundVoiceLastNumber = 0;
    int roundVoiceLast2Number = 0;
    int gameStartVoiceLastNumber = 0;
    int gameOverVoiceLastNumber = 0;
    // Stored when a volley was fired before the round's voice line was drawn: the continued
    // game draws it after its wait.
    bool roundVoicePending = false;
    platform::Random::State random{};

    bool operator==(const SavedRun&) const = default;

    // The stored text: one JSON object.
    std::string ToJson() const;
    // The run in `text`, or nullopt with `error` saying in a few words what is wrong with it.
    // Everything is checked that does not depend on the game's content.
    static std::optional<SavedRun> FromJson(std::string_view text, std::string& error);
};

}  // namespace skyvolley
