// The cost of one scene frame with a play field's worth of objects, and how many heap
// allocations a frame makes (the "allocs/frame" counter; 0 is the goal in the steady state).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <new>

#include "platform/Scene.h"

namespace {

std::atomic<long long> allocationCount{0};

}  // namespace

// Counts every allocation of the benchmark binary; forwarding to malloc keeps behaviour as is.
// Not inlined, or GCC pairs the inlined free with a new expression and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using platform::Component;
using platform::GameObject;
using platform::NextFrame;
using platform::Routine;
using platform::Scene;
using platform::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Drifts upwards like a rising block.
class Drift : public Component {
  public:
    void Update() override {
        GameObject& object = gameObject();
        object.SetLocalPosition(object.localPosition() + Vector3{0, 0.1f * time().deltaTime(), 0});
    }
};

// Reads its world transform every frame, as a ball capping its speed would.
class Reader : public Component {
  public:
    void Update() override { benchmark::DoNotOptimize(gameObject().position()); }
};

// Keeps a delayed call going, like the volley's "Shoot".
class Ticker : public Component {
  public:
    Ticker() { RegisterInvokable("Tick", &Ticker::Tick); }
    void Start() override { Invoke("Tick", 0.1f); }
    void Tick() { Invoke("Tick", 0.1f); }
};

// Keeps a routine going that waits frame by frame, like a fade.
class Pulser : public Component {
  public:
    void Start() override { StartCoroutine(Pulse()); }
    Routine Pulse() {
        for (;;) {
            co_await NextFrame{};
            ++pulses;
        }
    }
    int pulses = 0;
};

GameObject& AddFieldObject(Scene& scene, GameObject& pool, int index) {
    GameObject& block = scene.CreateObject("Block", &pool);
    block.SetTag("Obstacle");
    block.SetLocalPosition({static_cast<float>(index % 7) - 3.0f, -6.0f, 0.0f});
    block.AddComponent<Drift>();
    scene.CreateObject("Label", &block).AddComponent<Reader>();
    if (index % 10 == 0) {
        block.AddComponent<Ticker>();
    }
    if (index % 10 == 5) {
        block.AddComponent<Pulser>();
    }
    return block;
}

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(allocationCount.load() - before), benchmark::Counter::kAvgIterations);
}

// state.range(0) blocks, each with a label child: twice as many objects.
void BM_SceneFrameSteadyState(benchmark::State& state) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    for (int i = 0; i < state.range(0); ++i) {
        AddFieldObject(scene, pool, i);
    }
    for (int i = 0; i < 120; ++i) {  // every list has grown to its working size
        scene.Frame(kFrame);
    }
    const long long before = allocationCount.load();
    for (auto _ : state) {
        scene.Frame(kFrame);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SceneFrameSteadyState)->Arg(50)->Arg(100)->Arg(400);

// Two blocks spawned and the two oldest destroyed every frame, around a constant population.
void BM_SceneFrameWithChurn(benchmark::State& state) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    std::deque<GameObject*> live;
    int spawned = 0;
    for (; spawned < state.range(0); ++spawned) {
        live.push_back(&AddFieldObject(scene, pool, spawned));
    }
    const long long before = allocationCount.load();
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            scene.Destroy(*live.front());
            live.pop_front();
            live.push_back(&AddFieldObject(scene, pool, spawned++));
        }
        scene.Frame(kFrame);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SceneFrameWithChurn)->Arg(100);

// A piece of the interface: drawn, never updated.
class Widget : public Component {};

// Asks every frame for a component the scene has once, as the score asks whether the game is
// over while coins fly.
class Asker : public Component {
  public:
    void Update() override { benchmark::DoNotOptimize(scene().FindObjectOfType<Ticker>()); }
};

// The play field's objects among state.range(0) interface pieces that have nothing to update,
// created first as the menus are, and one component that looks a type up every frame.
void BM_SceneFrameAmongTheInterface(benchmark::State& state) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("Canvas");
    for (int i = 0; i < state.range(0); ++i) {
        scene.CreateObject("Widget", &canvas).AddComponent<Widget>();
    }
    GameObject& pool = scene.CreateObject("GameObjectPool");
    for (int i = 0; i < 40; ++i) {
        AddFieldObject(scene, pool, i);
    }
    scene.CreateObject("Score").AddComponent<Asker>();
    for (int i = 0; i < 120; ++i) {
        scene.Frame(kFrame);
    }
    for (auto _ : state) {
        scene.Frame(kFrame);
    }
}
BENCHMARK(BM_SceneFrameAmongTheInterface)->Arg(1000);

}  // namespace
