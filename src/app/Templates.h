#pragma once

#include <cstdint>
#include <string>

#include "app/GameContent.h"
#include "platform/Color.h"
#include "platform/Scene.h"

namespace platform {
class Collider;
}

namespace skyvolley {

// Physics layers of the play field. Balls pass through each other (they bounce off blocks,
// chests, pickups and the field's walls only), and the losing line looks at what the spawner
// lays, never at balls.
struct FieldLayers {
    static constexpr int kField = 0;  // walls, blocks, chests, pickups, the catcher
    static constexpr int kBall = 1;
    static constexpr std::uint16_t kEverything = 0xFFFF;
    static constexpr std::uint16_t kAllButBalls = kEverything & ~(1u << kBall);
};

// How a template's look reads to the renderer: a MeshRenderer or SpriteRenderer draws its
// shape in a 1 x 1 unit square scaled by its object's lossy scale, so a look's size is its
// object's scale. Colliders do not follow scale; they are sized in world units.
struct BlockLook {
    std::string shape = "box";
    platform::Color tint = platform::Color::White();
};

// The object templates of the game: every object that play creates. Each function returns a
// template that builds a fresh object tree; the numbers it needs are copied in, so a template
// outlives the content it was made from.
namespace templates {

// Gives a collider of the play field (a wall, block, chest or pickup) the field's material.
void MakeFieldSurface(platform::Collider& collider, const GameContent::Field& field);

// Short-lived particle bursts, destroyed by whoever creates them.
platform::Template HitEffect();                              // a ball hitting a block
platform::Template BurstEffect();                            // a block bursting
platform::Template MuzzleEffect(const std::string& effect);  // a cannon firing
platform::Template SelectEffect();                           // a cannon bought or selected
// A skill's burst ("skill1", "skill2", "skill4"), played for `seconds` at a size of `scale`
// units.
platform::Template SkillEffect(const std::string& effect, float seconds, float scale);

// A numbered block of one map: a root that moves and plays "DamagedAnim", and a child tagged
// "Obstacle" with the block, its collider, its look and its HP label.
platform::Template Block(const GameContent::Field& field, const GameRules& rules,
                         const BlockLook& look);
platform::Template CoinChest(const GameContent::Field& field);
platform::Template Pickup(const GameContent::Field& field, const GameRules& rules);

// The ball a cannon fires ("Bullet"), capped at that cannon's own speed cap, the extra ball a
// pickup launches ("PlusBullet") and skill 2's ball ("SkillBullet").
platform::Template Ball(const GameContent& content, const GameContent::CannonEntry& cannon);
platform::Template SkillBall(const GameContent& content);
platform::Template ExtraBall(const GameContent::Field& field, const GameRules& rules);

// Flying pickups: a coin on its way to the coin counter, a gem of kind 1 to 4 on its way to
// its counter, and the marker that flies to the ball count.
platform::Template FlyingCoin();
platform::Template FlyingGem(int gemType);
platform::Template FlyUpMarker();

// The rest scale of a pickup and of the fly-up marker: their pulses run between 0.08 and 0.11.
inline constexpr float kPulseRestScale = 0.08f;

}  // namespace templates

}  // namespace skyvolley
