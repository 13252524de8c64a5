/*
 * Draws the play field in two steps. Collect walks the scene once per frame and builds a list of
 * items sorted by layer; Draw then paints any range of layers from that list, so other drawing can
 * go between two ranges. The items point at live objects and components, so the list must be
 * collected again before drawing once one of them is destroyed. Meshes, sprites and effects become
 * a Paint for their look, while labels go straight to the text painter. A table of seeds per
 * object, stamped with the frame number Collect advances, keeps random detail steady between
 * frames.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/StdBridge.h"
#include "platform/render/ClipPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PatternRandom.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

// Both halves of the bits are mixed in, so times that differ only in the low bits still hash from
// different input.
std::uint32_t HashOfDouble(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    return HashMix(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32));
}

// Only x and y count; 1.2341 and 1.2344 both round to 1234 and hash alike.
std::uint32_t HashOfPoint(Vector3 p) {
    // Millimetres are plenty to tell objects apart and stable against float noise.
    return HashMix(static_cast<std::uint32_t>(std::lround(p.x * 1000.0f)),
                   static_cast<std::uint32_t>(std::lround(p.y * 1000.0f)));
}

}  // namespace

WorldRenderer::WorldRenderer(const PainterRegistry& painters, TextPainter& text,
                             PictureCache& pictures, Camera camera, LayerOf layerOf)
    : painters_(painters),
      text_(text),
      pictures_(pictures),
      camera_(camera),
      layerOf_(std::move(layerOf)) {}

void WorldRenderer::Collect(const Scene& scene) {
    // Advanced before anything is drawn, because SeedOf stamps entries with it and
    // ForgetUnseenSeeds compares against it.
    ++frame_;
    time_ = scene.time().time();
    items_.clear();
    for (GameObject* root : scene.RootObjects()) {
        // A root with a Canvas is skipped with its whole subtree. Only roots are tested, so a
        // Canvas deeper in the tree does not stop the walk.
        if (root->GetComponent<Canvas>() != nullptr) {
            continue;
        }
        CollectObject(*root);
    }
    // The sort is stable, so items on the same layer keep the order of the walk: components in
    // their own order, and a parent before its children.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.layer < b.layer; });
    ForgetUnseenSeeds();
}

void WorldRenderer::CollectObject(GameObject& object) {
    // Returning here leaves out the children too, so an inactive parent hides its whole subtree.
    if (object.isDestroying() || !object.activeSelf()) {
        return;
    }
    int ownLayer = 0;
    bool hasLook = false;
    for (const auto& component : object.components()) {
        if (!component->enabled() || component->isDestroying()) {
            continue;
        }
        WorldItem item;
        item.object = &object;
        item.component = component.get();
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get())) {
            item.kind = WorldItem::Kind::Mesh;
            // The material is the key if a look is registered for it; otherwise the mesh is drawn
            // by its shape.
            item.key = painters_.Has(mesh->material) ? std::string_view(mesh->material)
                                                     : std::string_view(mesh->shape);
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
            item.kind = WorldItem::Kind::Sprite;
            item.key = sprite->sprite;
        } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            if (!effect->isPlaying()) {
                continue;
            }
            item.kind = WorldItem::Kind::Effect;
            item.key = effect->effect;
        } else if (const auto* label = dynamic_cast<const Label*>(component.get())) {
            // Labels that are not in world space belong to UiRenderer.
            if (!label->worldSpace || label->text.empty()) {
                continue;
            }
            item.kind = WorldItem::Kind::Label;
        } else {
            continue;
        }
        // Asked only once the item's kind and key are filled in, since the callback is given the
        // item to decide from. Without a callback everything is on layer 0.
        item.layer = layerOf_ ? layerOf_(item) : 0;
        // This depends on component order: a label takes the layer of the first look listed before
        // it. With a mesh on layer 2, a label the callback puts on 5 moves to 2; a label listed
        // before the mesh stays on 5.
        if (item.kind == WorldItem::Kind::Label && hasLook) {
            item.layer = ownLayer;  // a block's number stays with its block
        } else if (item.kind != WorldItem::Kind::Label && !hasLook) {
            hasLook = true;
            ownLayer = item.layer;
        }
        items_.push_back(item);
    }
    for (GameObject* child : object.children()) {
        CollectObject(*child);
    }
}

// Both bounds are inclusive, so neighbouring ranges must not share a layer or its items are drawn
// twice.
void WorldRenderer::Draw(Renderer2D& renderer, int minLayer, int maxLayer) {
    for (const WorldItem& item : items_) {
        if (item.layer >= minLayer && item.layer <= maxLayer) {
            DrawItem(renderer, item);
        }
    }
}

const Look* WorldRenderer::LookFor(std::string_view key) {
    const Look* painter = painters_.Find(key);
    // An empty key is not logged, but the item still gets the placeholder.
    if (painter == nullptr && !key.empty() && missing_.emplace(key).second) {
        Log::Line("Render: no look for \"" + std::string(key) + "\" in the play field");
    }
    return painter;
}

void WorldRenderer::DrawItem(Renderer2D& renderer, const WorldItem& item) {
    if (item.kind == WorldItem::Kind::Label) {
        DrawLabel(renderer, item);
        return;
    }
    const GameObject& object = *item.object;
    const Vector3 scale = object.lossyScale();
    Paint paint;
    paint.key = item.key;
    // The size goes into the Paint in pixels and is not part of the transform below, which scales
    // by the pose alone. Magnitudes are used, so a negative scale does not give a negative size.
    paint.size = {camera_.ToPixels(std::abs(scale.x)), camera_.ToPixels(std::abs(scale.y))};
    paint.time = time_;
    paint.spin = object.eulerAngles();
    paint.text = &text_;
    paint.world = true;
    paint.seed = SeedOf(object).seed;
    if (const auto* body = object.GetComponent<Rigidbody>()) {
        const Vector3 velocity = body->velocity();
        // World y points up and screen y down, hence the minus: a body rising at 3 units per
        // second gets a negative y here.
        paint.velocity = {camera_.ToPixels(velocity.x), -camera_.ToPixels(velocity.y)};
    }
    if (item.kind == WorldItem::Kind::Mesh) {
        const auto& mesh = static_cast<const MeshRenderer&>(*item.component);
        paint.shape = mesh.shape;
        paint.tint = mesh.tint;
    } else if (item.kind == WorldItem::Kind::Sprite) {
        paint.tint = static_cast<const SpriteRenderer&>(*item.component).color;
    } else {
        // Labels returned at the top, so only effects are left and the cast holds.
        const auto& effect = static_cast<const ParticleEffect&>(*item.component);
        // With a duration of 2, an age of 0.5 gives a progress of 0.25 and an age of 3 is held at
        // 1. A duration of zero counts as finished, which avoids the division.
        paint.age = time_ - effect.startedAt();
        paint.progress =
            effect.duration > 0.0f
                ? std::clamp(static_cast<float>(paint.age / effect.duration), 0.0f, 1.0f)
                : 1.0f;
        // Replaces the object's seed set above, so that a later play of the effect can differ from
        // the last.
        paint.seed = EffectSeed(object, effect);
    }
    const ClipPose pose = PoseOfObject(object);
    paint.flash = pose.flash;
    renderer.Save();
    // The origin moves to the object before the turn and the scale, so both act about its own
    // position.
    renderer.Translate(camera_.WorldToScreen(object.position()) + pose.offset);
    const float turn = object.eulerAngles().z;
    if (turn != 0.0f) {
        renderer.Rotate(turn);
    }
    renderer.Scale(pose.scaleX, pose.scaleY);
    if (const Look* look = LookFor(item.key)) {
        pictures_.Draw(renderer, *look, paint);
    } else {
        PaintMissing(renderer, paint);
    }
    renderer.Restore();
}

// Unlike the other items, a label ignores the object's rotation, so its text stays upright. The
// font size is in world units and goes through the camera.
void WorldRenderer::DrawLabel(Renderer2D& renderer, const WorldItem& item) {
    const auto& label = static_cast<const Label&>(*item.component);
    const ClipPose pose = PoseOfObject(*item.object);
    renderer.Save();
    renderer.Translate(camera_.WorldToScreen(label.WorldPosition()) + pose.offset);
    renderer.Scale(pose.scaleX, pose.scaleY);
    text_.DrawCentered(label.PlainText(), {0.0f, 0.0f}, camera_.ToPixels(label.fontSize),
                       label.color, label.bold, Color::Clear(), label.horizontalAlign);
    renderer.Restore();
}

WorldRenderer::SeedEntry& WorldRenderer::SeedOf(const GameObject& object) {
    SeedEntry& entry = seeds_[&object];
    // A stamp of 0 marks an entry the lookup has just inserted. The position is read only at this
    // point, so an object that moves later keeps its seed and its pattern does not flicker.
    if (entry.life.expired() || entry.seenInFrame == 0) {
        // A new object (or a new one at a freed address): seed it from what it is and where.
        entry = SeedEntry{};
        entry.life = object.lifeToken().Watch();
        entry.seed = HashMix(HashOf(object.name()), HashOfPoint(object.position()));
    }
    entry.seenInFrame = frame_;
    return entry;
}

std::uint32_t WorldRenderer::EffectSeed(const GameObject& object, const ParticleEffect& effect) {
    SeedEntry& entry = SeedOf(object);
    // A changed start time means a new play. Until then the stored seed is returned, so the effect
    // keeps the same random detail through all its frames.
    if (entry.effectStart != effect.startedAt()) {
        entry.effectStart = effect.startedAt();
        entry.effectSeed = HashMix(HashMix(entry.seed, HashOfDouble(effect.startedAt())),
                                   static_cast<std::uint32_t>(effect.playCount()));
    }
    return entry.effectSeed;
}

void WorldRenderer::ForgetUnseenSeeds() {
    // Objects not drawn last frame are forgotten, so the book never outgrows the field.
    std::erase_if(seeds_, [this](const auto& entry) {
        // An object drawn in frame 5 survives the check in frame 6, which runs before that frame
        // is drawn. If frame 6 does not draw it, it goes in frame 7, as 5 + 1 < 7.
        return entry.second.seenInFrame + 1 < frame_ || entry.second.life.expired();
    });
}

}  // namespace platform
