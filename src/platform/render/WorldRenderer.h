#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextPainter.h"

namespace platform {

class Component;
class GameObject;
class Label;
class MeshRenderer;
class ParticleEffect;
class Scene;
class SpriteRenderer;

// One thing the play field shows this frame.
struct WorldItem {
    enum class Kind { Mesh, Sprite, Effect, Label };
    Kind kind = Kind::Mesh;
    GameObject* object = nullptr;
    const Component* component = nullptr;
    std::string_view
        key;  // the painter's key: material (or shape), sprite, effect; empty for labels
    int layer = 0;
};

// Draws the play field's objects: meshes by their material's painter (or their shape's when
// the material has none), sprites, playing particle effects and world-space labels. Each look
// is centred on its object, turned by its z rotation and sized by its lossy scale (a 1 x 1
// unit square at scale 1), through the camera. Items are drawn by layer (the game decides the
// layers), then in hierarchy order; a label goes right after the look of its own object.
//
// Seeds: every object gets a seed taken from its name and where it was first seen, and an
// effect one from its start as well, so patterns are stable while the object lives and the
// same game draws the same pictures, without touching the game's random source.
class WorldRenderer {
  public:
    using LayerOf = std::function<int(const WorldItem&)>;

    WorldRenderer(const PainterRegistry& painters, TextPainter& text, PictureCache& pictures,
                  Camera camera, LayerOf layerOf);

    const Camera& camera() const { return camera_; }
    void SetCamera(Camera camera) { camera_ = camera; }

    // Gathers what is active in the scene (trees under a Canvas are the interface's, skipped).
    void Collect(const Scene& scene);
    // Draws the gathered items whose layer lies in [minLayer, maxLayer].
    void Draw(Renderer2D& renderer, int minLayer, int maxLayer);

    const std::vector<WorldItem>& items() const { return items_; }
    const std::unordered_set<std::string>& missingKeys() const { return missing_; }

  private:
    struct SeedEntry {
        std::weak_ptr<const int> life;
        std::uint32_t seed = 0;
        double effectStart = -2.0;
        std::uint32_t effectSeed = 0;
        std::uint64_t seenInFrame = 0;
    };

    void CollectObject(GameObject& object);
    void DrawItem(Renderer2D& renderer, const WorldItem& item);
    void DrawLabel(Renderer2D& renderer, const WorldItem& item);
    SeedEntry& SeedOf(const GameObject& object);
    std::uint32_t EffectSeed(const GameObject& object, const ParticleEffect& effect);
    const Look* LookFor(std::string_view key);
    void ForgetUnseenSeeds();

    const PainterRegistry& painters_;
    TextPainter& text_;
    PictureCache& pictures_;
    Camera camera_;
    LayerOf layerOf_;
    std::vector<WorldItem> items_;
    std::unordered_map<const GameObject*, SeedEntry> seeds_;
    std::unordered_set<std::string> missing_;
    std::uint64_t frame_ = 0;
    double time_ = 0.0;
};

}  // namespace platform
