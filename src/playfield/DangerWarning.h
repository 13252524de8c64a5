#pragma once

#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Lifetime.h"
#include "platform/References.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace skyvolley {

class Obstacle;

struct DangerWarningReferences : platform::References {
    // The losing line's look, and the pool the blocks live in.
    platform::Reference<platform::MeshRenderer> line{this, "line"};
    platform::Reference<platform::GameObject> gameObjectPool{this, "gameObjectPool"};
};

// Warns of danger as the genre does: while a block is one rise from the losing line, the line
// pulses red and that block flashes gently, so the player sees which row to clear first.
class DangerWarning : public platform::Component, public DangerWarningReferences {
  public:
    static constexpr const char* kCalmLine = "laser.red";
    static constexpr const char* kDangerLine = "laser.danger";

    // Where the losing line begins, and the half height of a block.
    float lineBottom = 0.0f;
    float blockHalfSize = 0.5f;

    void Update() override;

    // Whether a block at this height would reach the line at the next rise.
    bool InDanger(float blockY) const;
    bool warning() const { return !flashing_.empty(); }

  private:
    struct Flashing {
        platform::Ref<platform::MeshRenderer> look;
        platform::Color restTint;
    };

    struct Block {
        Obstacle* block;
        platform::MeshRenderer* look;
        // Its height as last read, kept while neither it nor its parents have moved since.
        float y = 0.0f;
        std::uint64_t yReadAt = 0;  // the transform clock then
        bool yRead = false;
    };

    void FlashBlocksInDanger();
    static float HeightOf(Block& block);
    // The blocks in the pool and their looks, searched again only once the scene's objects
    // have changed (a block made or destroyed, a ball shot): blocks only rise in between.
    std::vector<Block>& Blocks();
    void Restore(const Flashing& block);

    std::vector<Flashing> flashing_;
    std::vector<Block> blocks_;
    std::uint64_t blocksVersion_ = 0;  // the scene structure the blocks were found in
    // Kept between frames so the work that runs every frame does not allocate.
    std::vector<Obstacle*> found_;
    std::vector<Flashing> still_;
};

}  // namespace skyvolley
