#include "playfield/Spawner.h"

#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "platform/Random.h"
#include "playfield/Control.h"
#include "playfield/Obstacle.h"
#include "progression/MapManager.h"

namespace skyvolley {

namespace {

// A chest sits a little below its slot so that a pickup in the same slot stays visible.
constexpr float kChestDrop = 0.6f;

}  // namespace

void Spawner::Spawn() {
    const int mapIndex = MapManager::currentActiveStepIndex;
    if (!gameManager->gameIsOver && canSpawn) {
        const int totalBallCount = scene().RequireObjectOfType<Control>("Spawner").totalBallCount;
        for (const platform::Vector3& slot : spawnPositions) {
            LaySlot(slot, mapIndex, totalBallCount);
        }
    }
    canSpawn = !canSpawn;
}

void Spawner::LaySlot(const platform::Vector3& slot, int mapIndex, int totalBallCount) {
    if (platform::Random::Range(0, obtacleFrequency) != 0) {
        if (mapIndex >= 0 && mapIndex < static_cast<int>(obstacles.size())) {
            platform::GameObject& root = scene().Instantiate(
                obstacles[static_cast<std::size_t>(mapIndex)], slot, {}, gameObjectPool);
            if (auto* block = root.GetComponentInChildren<Obstacle>()) {
                block->mapTemplate = mapIndex;
            }
        }
        return;
    }
    if (platform::Random::Range(0, tokenFrequency) == 0) {
        // The chest keeps its template's own rotation.
        scene().InstantiateWithOwnRotation(token, {slot.x, slot.y - kChestDrop, 0.0f},
                                           gameObjectPool);
    }
    // The draw is made whatever the ball count, so the random sequence does not depend on it.
    const bool pickupDrawn = platform::Random::Range(0, powerUpFrequency) == 0;
    if (pickupDrawn && totalBallCount < fixed::kBallCeiling) {
        scene().Instantiate(powerUp, slot, {}, gameObjectPool);
    }
}

}  // namespace skyvolley
