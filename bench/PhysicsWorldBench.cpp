#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

using platform::BoxCollider;
using platform::CircleCollider;
using platform::Collider;
using platform::GameObject;
using platform::PhysicsWorld;
using platform::Rigidbody;
using platform::Scene;
using platform::Vector3;

constexpr int kBallLayer = 1;

// A closed play field as the game lays it: walls, a ceiling, a floor, 40 blocks in rows, the
// catcher and the losing line as triggers, and a volley of balls that never comes to rest.
struct Field {
    Scene scene;
    PhysicsWorld physics{scene};
    std::vector<GameObject*> blocks;

    explicit Field(int ballCount) {
        Wall({-5.5f, 0, 0}, {1, 30, 1});
        Wall({5.5f, 0, 0}, {1, 30, 1});
        Wall({0, 12, 0}, {12, 1, 1});
        Wall({0, -14, 0}, {12, 1, 1});
        Wall({0, -12, 0}, {10, 1, 1}).GetComponent<Collider>()->SetTrigger(true);
        Wall({0, 7.5f, 0}, {10, 0.5f, 1}).GetComponent<Collider>()->SetTrigger(true);
        for (int i = 0; i < 40; ++i) {
            GameObject& block = scene.CreateObject("block");
            block.SetTag("Obstacle");
            block.SetPosition({-4.2f + static_cast<float>(i % 7) * 1.4f,
                               -9.0f + static_cast<float>(i / 7) * 2.0f, 0});
            block.AddComponent<BoxCollider>(Vector3{1, 1, 1});
            blocks.push_back(&block);
        }
        for (int i = 0; i < ballCount; ++i) {
            GameObject& ball = scene.CreateObject("ball");
            ball.SetPosition({static_cast<float>(i % 10) * 0.8f - 4.0f, 8.5f + (i / 10) * 0.5f, 0});
            auto& collider = ball.AddComponent<CircleCollider>(0.15f);
            collider.SetLayer(kBallLayer);
            collider.SetCollisionMask(Collider::kAllLayers & ~(1u << kBallLayer));
            auto& body = ball.AddComponent<Rigidbody>();
            body.SetBullet(true);
            body.AddForce({static_cast<float>(i - 10) * 30.0f, -900.0f, 0});
        }
        for (int i = 0; i < 100; ++i) {  // built, spread out and moving
            physics.OnFixedStep(scene, platform::Time::kFixedDeltaTime);
        }
    }

    GameObject& Wall(Vector3 position, Vector3 size) {
        GameObject& wall = scene.CreateObject("wall");
        wall.SetPosition(position);
        wall.AddComponent<BoxCollider>(size);
        return wall;
    }
};

// One fixed step of a volley in flight.
void BM_PhysicsStep(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.physics.OnFixedStep(field.scene, platform::Time::kFixedDeltaTime);
    }
}
BENCHMARK(BM_PhysicsStep)->Arg(20)->Unit(benchmark::kMicrosecond);

// Steps through round changes: every block rises 2 units in 0.7 s, moved by its transform as a
// tween does, rests, and is put back down (a jump) to keep the field the same. The round changes
// once every ball is caught, so the field is normally empty then (argument 0); with a volley
// still in flight (20) it is the worst case.
void BM_PhysicsStepWhileBlocksRise(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    constexpr int kRiseSteps = 35;
    constexpr int kCycleSteps = 50;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % kCycleSteps;
        float dy = 0.0f;
        if (phase < kRiseSteps) {
            dy = 2.0f / kRiseSteps;
        } else if (phase == kCycleSteps - 1) {
            dy = -2.0f;
        }
        if (dy != 0.0f) {
            for (GameObject* block : field.blocks) {
                block->SetPosition(block->position() + Vector3{0, dy, 0});
            }
        }
        field.physics.OnFixedStep(field.scene, platform::Time::kFixedDeltaTime);
    }
}
BENCHMARK(BM_PhysicsStepWhileBlocksRise)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
