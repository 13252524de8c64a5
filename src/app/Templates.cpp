#include "app/Templates.h"

#include <algorithm>

#include "flow/Rotation.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Label.h"
#include "playfield/Collision.h"
#include "playfield/Obstacle.h"
#include "playfield/PowerUp.h"
#include "playfield/UpMovement.h"

namespace skyvolley::templates {

namespace {

constexpr float kPickupTurnDegreesPerSecond = 45.0f;

using platform::GameObject;
using platform::Scene;
using platform::Template;
using platform::Vector3;

constexpr float kHitEffectSeconds = 1.0f;
constexpr float kBurstEffectSeconds = 1.2f;
constexpr float kMuzzleEffectSeconds = 0.4f;
constexpr float kSelectEffectSeconds = 1.5f;
constexpr float kChestEffectSeconds = 1.0f;

// The HP number, in field units, drawn over the block's face.
constexpr float kHpFontSize = 0.42f;
// Gems and coins fly at about the size of a ball-and-a-half; gems pulse about this scale.
constexpr float kCoinScale = 0.45f;
constexpr float kGemScale = 0.5f;
// The pickup's picture and the marker's, as multiples of their pulsing root.
constexpr float kMarkerLookScale = 5.0f;
// The "+1" on a pickup's face and on its marker, in field units: as large as fits the face.
constexpr float kPlusOneOnPickup = 0.2f;
constexpr float kPlusOneOnMarker = 0.16f;

Vector3 Uniform(float scale) {
    return Vector3::One() * scale;
}

Template Effect(std::string name, std::string effect, float seconds) {
    return
        [name = std::move(name), effect = std::move(effect), seconds](Scene& scene) -> GameObject& {
            GameObject& object = scene.CreateObject(name);
            auto& particles = object.AddComponent<platform::ParticleEffect>();
            particles.effect = effect;
            particles.duration = seconds;
            return object;
        };
}

// What a pickup gives, written on its face: the "+1" stays upright while the picture turns.
void WritePlusOne(GameObject& look, float fontSize) {
    auto& text = look.AddComponent<platform::Label>();
    text.worldSpace = true;
    text.text = "+1";
    text.fontSize = fontSize;
    text.bold = true;
}

// A box collider whose surface, skin and all, is where the box is drawn.
Vector3 BoxOfLook(float size) {
    const float core = std::max(size - 2.0f * platform::PhysicsWorld::kBoxSkin, 0.01f);
    return Vector3{core, core, core};
}

// Everything a flying ball of either kind carries; the tag says whose volley it belongs to.
Template BallOf(std::string tag, std::string material, const GameContent::Field& field,
                float maxVelocity) {
    const Template coin = FlyingCoin();
    const float radius = field.ballRadius;
    const float mass = field.ballMass;
    const float bounciness = field.bounciness;
    const float friction = field.friction;
    const float drag = field.ballDrag;
    return [=](Scene& scene) -> GameObject& {
        GameObject& ball = scene.CreateObject(tag == "Bullet" ? "Ball" : "ExtraBall");
        ball.SetTag(tag);
        ball.SetLocalScale(Uniform(2.0f * radius));
        auto& body = ball.AddComponent<platform::Rigidbody>();
        body.SetMass(mass);
        body.SetLinearDamping(drag);
        // Fast balls must never pass through a thin block between two steps.
        body.SetBullet(true);
        auto& collider = ball.AddComponent<platform::CircleCollider>(radius);
        collider.SetRestitution(bounciness);
        collider.SetFriction(friction);
        collider.SetLayer(FieldLayers::kBall);
        collider.SetCollisionMask(FieldLayers::kAllButBalls);
        auto& flight = ball.AddComponent<Collision>();
        flight.maxVelocity = maxVelocity;
        flight.tokenCoin = coin;
        auto& look = ball.AddComponent<platform::MeshRenderer>();
        look.shape = "sphere";
        look.material = material;
        return ball;
    };
}

}  // namespace

// The physics keeps the larger bounciness and the mean friction of two touching colliders;
// with one material for everything a bounce keeps exactly the field's share of speed.
void MakeFieldSurface(platform::Collider& collider, const GameContent::Field& field) {
    collider.SetRestitution(field.bounciness);
    collider.SetFriction(field.friction);
    collider.SetLayer(FieldLayers::kField);
}

Template HitEffect() {
    return Effect("HitEffect", "hit", kHitEffectSeconds);
}

Template BurstEffect() {
    return Effect("BurstEffect", "burst", kBurstEffectSeconds);
}

Template MuzzleEffect(const std::string& effect) {
    return Effect("MuzzleEffect", effect, kMuzzleEffectSeconds);
}

Template SelectEffect() {
    return Effect("SelectEffect", "select", kSelectEffectSeconds);
}

Template SkillEffect(const std::string& effect, float seconds, float scale) {
    const Template burst = Effect("SkillEffect", effect, seconds);
    return [burst, scale](Scene& scene) -> GameObject& {
        GameObject& object = burst(scene);
        object.SetLocalScale(Uniform(scale));
        return object;
    };
}

Template Block(const GameContent::Field& field, const GameRules& rules, const BlockLook& look) {
    const float size = field.blockSize;
    const Template burst = BurstEffect();
    const GemOdds gemOdds = rules.gemOdds;
    return [size, look, burst, gemOdds, field](Scene& scene) -> GameObject& {
        GameObject& root = scene.CreateObject("Block");
        auto& clips = root.AddComponent<platform::AnimationPlayer>();
        clips.defaultClip = "DamagedAnim";

        GameObject& body = scene.CreateObject("BlockBody", &root);
        body.SetTag("Obstacle");
        body.SetLocalScale(Uniform(size));
        auto& collider = body.AddComponent<platform::BoxCollider>(BoxOfLook(size));
        MakeFieldSurface(collider, field);
        auto& mesh = body.AddComponent<platform::MeshRenderer>();
        mesh.shape = look.shape;
        mesh.tint = look.tint;
        auto& hpText = body.AddComponent<platform::Label>();
        hpText.worldSpace = true;
        hpText.fontSize = kHpFontSize;
        hpText.bold = true;
        auto& block = body.AddComponent<Obstacle>();
        block.explosionParticle = burst;
        block.hpText = &hpText;
        block.gemOdds = gemOdds;
        return root;
    };
}

Template CoinChest(const GameContent::Field& field) {
    const float size = field.chestSize;
    return [size, field](Scene& scene) -> GameObject& {
        GameObject& chest = scene.CreateObject("CoinChest");
        chest.SetTag("Token");
        chest.SetLocalScale(Uniform(size));
        // Turned a little for its look; a turn about y is never felt by the physics.
        chest.SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
        auto& collider = chest.AddComponent<platform::BoxCollider>(BoxOfLook(size));
        MakeFieldSurface(collider, field);
        auto& opening = chest.AddComponent<platform::ParticleEffect>();
        opening.effect = "chest";
        opening.duration = kChestEffectSeconds;
        opening.playOnStart = false;  // it plays when a ball opens the chest
        chest.AddComponent<UpMovement>();
        auto& look = chest.AddComponent<platform::MeshRenderer>();
        look.shape = "chest";
        look.material = "chest.gold";
        return chest;
    };
}

Template Pickup(const GameContent::Field& field, const GameRules& rules) {
    const float radius = field.pickupRadius;
    const Template extraBall = ExtraBall(field, rules);
    const Template marker = FlyUpMarker();
    return [radius, extraBall, marker, field](Scene& scene) -> GameObject& {
        GameObject& pickup = scene.CreateObject("PowerUp");
        pickup.SetTag("PowerUp");
        pickup.SetLocalScale(Uniform(kPulseRestScale));
        auto& collider = pickup.AddComponent<platform::CircleCollider>(radius);
        MakeFieldSurface(collider, field);
        // Blocks and chests are moved by tweens like the pickup itself; the physics engine
        // only tells the pickup that one touches it when it asks.
        collider.SetReportsKinematicContacts(true);
        pickup.AddComponent<UpMovement>();
        auto& bonus = pickup.AddComponent<PowerUp>();
        bonus.bullet = extraBall;
        bonus.moveUpObject = marker;

        // The picture keeps the collider's size at the pulse's rest scale.
        GameObject& look = scene.CreateObject("PowerUpLook", &pickup);
        look.SetLocalScale(Uniform(2.0f * radius / kPulseRestScale));
        look.AddComponent<platform::SpriteRenderer>().sprite = "pickup.plusBall";
        WritePlusOne(look, kPlusOneOnPickup);
        // The ring turns slowly on its own, apart from the collider, so a pickup reads as alive.
        auto& turn = look.AddComponent<Rotation>();
        turn.rotateZ = true;
        turn.minRotationSpeed = kPickupTurnDegreesPerSecond;
        return pickup;
    };
}

Template Ball(const GameContent& content, const GameContent::CannonEntry& cannon) {
    return BallOf("Bullet", cannon.ball, content.field, content.BallSpeedCap(cannon));
}

Template SkillBall(const GameContent& content) {
    return BallOf("SkillBullet", "ball.skill", content.field, content.rules.maxVelocity);
}

Template ExtraBall(const GameContent::Field& field, const GameRules& rules) {
    return BallOf("PlusBullet", "ball.plus", field, rules.maxVelocity);
}

Template FlyingCoin() {
    return [](Scene& scene) -> GameObject& {
        GameObject& coin = scene.CreateObject("FlyingCoin");
        coin.SetLocalScale(Uniform(kCoinScale));
        coin.AddComponent<platform::SpriteRenderer>().sprite = "coin";
        return coin;
    };
}

Template FlyingGem(int gemType) {
    const std::string kind = std::to_string(gemType);
    return [kind](Scene& scene) -> GameObject& {
        GameObject& gem = scene.CreateObject("FlyingGem" + kind);
        gem.SetLocalScale(Uniform(kGemScale));
        gem.AddComponent<platform::SpriteRenderer>().sprite = "gem" + kind;
        return gem;
    };
}

Template FlyUpMarker() {
    return [](Scene& scene) -> GameObject& {
        GameObject& marker = scene.CreateObject("FlyUpMarker");
        marker.SetLocalScale(Uniform(kPulseRestScale));
        GameObject& look = scene.CreateObject("FlyUpMarkerLook", &marker);
        look.SetLocalScale(Uniform(kMarkerLookScale));
        look.AddComponent<platform::SpriteRenderer>().sprite = "pickup.plusBall";
        WritePlusOne(look, kPlusOneOnMarker);
        return marker;
    };
}

}  // namespace skyvolley::templates
