#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "flow/GameRules.h"
#include "platform/Vector3.h"

namespace skyvolley {

// The field's geometry, the game's rules, the cannon catalogue and the map steps, read from
// assets/content/game.json so that balancing the game never means hunting through code. A key
// the game does not know is an error that names it.
struct GameContent {
    struct Field {
        float pixelsPerUnit = 100.0f;
        platform::Vector3 viewCenter{0.0f, 1.0f, 0.0f};
        float wallX = 4.5f;
        float wallThickness = 1.0f;
        float ceilingY = 11.0f;
        float catcherY = -13.0f;
        float catcherHeight = 1.0f;
        float endLineY = 7.1f;
        float endLineHeight = 0.2f;
        platform::Vector3 pivot{0.0f, 8.6f, 0.0f};
        float gravity = 9.81f;
        float slotY = -10.0f;
        std::vector<float> slotXs;
        float blockSize = 0.95f;
        float ballRadius = 0.12f;
        float ballMass = 1.0f;
        float chestSize = 0.6f;
        float pickupRadius = 0.3f;
        // The one material of the balls and of everything they bounce off (blocks, chests,
        // pickups, walls): the share of speed a bounce keeps, how much surfaces rub, and the
        // balls' drag (linear damping, per second).
        float bounciness = 0.8f;
        float friction = 0.0f;
        float ballDrag = 0.0f;
    };
    struct CannonEntry {
        int id = 0;
        std::string name;
        int damage = 1;
        int priceGem1 = 0, priceGem2 = 0, priceGem3 = 0, priceGem4 = 0;
        float bulletSpeed = 700.0f;
        std::string ball;
        std::string fireEffect;
        std::string fireSound;
    };
    struct MapStepEntry {
        int scorePoint = 0;
        bool change = false;
        std::string background;
        float pixelsPerUnit = 1.0f;
    };

    Field field;
    GameRules rules;
    std::vector<CannonEntry> cannons;
    std::vector<MapStepEntry> maps;

    // The speed a cannon's ball leaves the barrel at: its push is a force for one fixed step.
    float LaunchSpeed(const CannonEntry& cannon) const;
    // A ball is never slowed below its own launch speed, so every cannon's balls fly at their
    // own speed; below that the field's common cap holds.
    float BallSpeedCap(const CannonEntry& cannon) const;

    // The asset folder the content came from; the string tables and sounds are read from it.
    std::filesystem::path assets;

    // Reads and checks the content file of an asset folder (content/game.json); on failure
    // returns nothing and says why in `error`.
    static std::optional<GameContent> Load(const std::filesystem::path& assets, std::string& error);
    static std::filesystem::path ContentFile(const std::filesystem::path& assets);
};

}  // namespace skyvolley
