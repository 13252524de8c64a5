// What storing the game in progress costs at a round change: the capture of a field of 40
// blocks and its one write to the preference store (limit 0.5 ms).

#include <benchmark/benchmark.h>

#include "HeadlessSession.h"
#include "app/GameScene.h"
#include "flow/RunKeeper.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"

namespace {

constexpr int kBlocks = 40;

void BM_StoreTheRunWith40Blocks(benchmark::State& state) {
    bench_support::HeadlessSession session(1);
    session.Expect("tap StartButton");
    session.Expect("wait 1");
    skyvolley::GameScene& game = session.game();
    // A full field: rows of blocks laid where the spawner lays them, at rest.
    const skyvolley::Spawner& spawner = *game.spawner;
    for (int i = 0; game.gameObjectPool->children().size() < kBlocks; ++i) {
        const platform::Vector3 slot = spawner.spawnPositions[i % spawner.spawnPositions.size()];
        game.scene().Instantiate(spawner.obstacles[0],
                                 {slot.x, slot.y + 2.0f * static_cast<float>(i / 7), 0.0f}, {},
                                 game.gameObjectPool);
    }
    session.Expect("wait 1");
    skyvolley::RunKeeper& keeper = *game.runKeeper;
    if (keeper.Capture().objects.size() < kBlocks) {
        state.SkipWithError("the field does not hold 40 blocks");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(keeper.StoreRun());
    }
}
BENCHMARK(BM_StoreTheRunWith40Blocks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
