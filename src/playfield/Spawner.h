#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"

namespace skyvolley {

class GameManager;

// Lays a new row at the entry side of the field, on every other call.
class Spawner : public platform::Component {
  public:
    std::vector<platform::Template> obstacles;  // block template per map
    std::vector<platform::Vector3> spawnPositions;
    platform::Template token;
    platform::Template powerUp;
    int tokenFrequency = 3;
    int powerUpFrequency = 3;
    int obtacleFrequency = 3;
    platform::GameObject* gameObjectPool = nullptr;
    GameManager* gameManager = nullptr;
    float difficultLevel = 0.58f;
    bool canSpawn = true;

    void Spawn();

  private:
    void LaySlot(const platform::Vector3& slot, int mapIndex, int totalBallCount);
};

}  // namespace skyvolley
