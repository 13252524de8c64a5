#include <benchmark/benchmark.h>

#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace {

using platform::GameObject;
using platform::Scene;
using platform::TweenManager;

constexpr float kFrame = 1.0f / 60.0f;

std::vector<GameObject*> MakeObjects(Scene& scene, int count) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        objects.push_back(&scene.CreateObject("object"));
    }
    return objects;
}

// A coin's flight as the game builds it: a wait, a move, a credit, a pulse of the counter,
// and a spin in parallel.
void StartCoinFlight(TweenManager& tweens, GameObject& coin, GameObject& icon, int& credited) {
    tweens.CreateSequence()
        .AppendInterval(0.1f)
        .Append(tweens.Move(coin, {0, 9, 0}, 0.5f))
        .AppendCallback([&credited] { ++credited; })
        .Append(tweens.Scale(icon, 0.64499f, 0.1f))
        .Append(tweens.Scale(icon, 0.44499f, 0.1f));
    tweens.RotateBy(coin, {0, 0, 360}, 0.5f);
}

// Steady play with many short tweens: every frame some flights start and as many end.
void BM_TweenFramesWithShortFlights(benchmark::State& state) {
    const int flightsPerFrame = static_cast<int>(state.range(0));
    Scene scene;
    TweenManager tweens;
    auto coins = MakeObjects(scene, flightsPerFrame * 60);
    GameObject& icon = scene.CreateObject("icon");
    int credited = 0;
    std::size_t next = 0;
    auto frame = [&] {
        for (int i = 0; i < flightsPerFrame; ++i) {
            StartCoinFlight(tweens, *coins[next], icon, credited);
            next = (next + 1) % coins.size();
        }
        tweens.Update(kFrame);
    };
    for (int warmUp = 0; warmUp < 120; ++warmUp) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    benchmark::DoNotOptimize(credited);
    state.counters["live"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_TweenFramesWithShortFlights)->Arg(2)->Arg(10);

// Only advancing: endless pulses on many objects, as the pickups keep them.
void BM_TweenUpdateEndlessPulses(benchmark::State& state) {
    Scene scene;
    TweenManager tweens;
    for (GameObject* object : MakeObjects(scene, static_cast<int>(state.range(0)))) {
        tweens.CreateSequence(*object)
            .Append(tweens.Scale(*object, 0.11f, 1))
            .Append(tweens.Scale(*object, 0.08f, 1))
            .SetLoops(-1);
    }
    for (auto _ : state) {
        tweens.Update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdateEndlessPulses)->Arg(100)->Arg(1000);

}  // namespace
