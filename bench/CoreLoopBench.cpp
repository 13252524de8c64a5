// The game's core loop, headless and in Release: one frame of play with a full field, the bot's
// aim, and the bot playing whole games (reported as game seconds simulated per wall second).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "app/AimPlanner.h"
#include "app/Bot.h"
#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "platform/DataDirectory.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "progression/Cannon.h"
#include "sound/AudioManager.h"

#include "FullField.h"
#include "HeadlessSession.h"

namespace {

namespace fs = std::filesystem;
using bench_support::HeadlessSession;
using skyvolley::HeadlessRunner;

constexpr int kBalls = 20;

using bench_support::FullField;
// Balls fall out of a full field within half a second; topped up this often, about kBalls fly.
constexpr long kRefillFrames = 5;

void BM_FrameWith20BallsAnd40Blocks(benchmark::State& state) {
    FullField field(kBalls);
    long frames = 0;
    for (auto _ : state) {
        field.Frame();
        if (++frames % kRefillFrames == 0) {
            state.PauseTiming();
            field.Refill();
            state.ResumeTiming();
        }
    }
    state.counters["balls"] = static_cast<double>(field.Count("Bullet"));
    state.counters["blocks"] = static_cast<double>(field.Count("Obstacle"));
    // Every object of the scene, the interface's included: the engine's steps walk them all.
    state.counters["objects"] = static_cast<double>(field.game().scene().objectCount());
}
BENCHMARK(BM_FrameWith20BallsAnd40Blocks)->Unit(benchmark::kMicrosecond);

void BM_BotAimWith40Blocks(benchmark::State& state) {
    FullField field(kBalls);
    skyvolley::AimPlanner planner(field.game());
    for (auto _ : state) {
        benchmark::DoNotOptimize(planner.ChooseAngle());
    }
}
BENCHMARK(BM_BotAimWith40Blocks)->Unit(benchmark::kMicrosecond);

// One iteration is five whole games, seeds 1 to 5, each from a fresh store to its end screen.
void BM_BotWholeGames(benchmark::State& state) {
    double gameSeconds = 0.0;
    double rounds = 0.0;
    int games = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            state.PauseTiming();
            auto session = std::make_unique<HeadlessSession>(seed);
            skyvolley::Bot bot(session->game(), 1, HeadlessRunner::kFrameSeconds);
            const double startedAt = session->game().scene().time().time();
            state.ResumeTiming();
            while (!bot.finished()) {
                bot.BeforeFrame();
                session->game().Frame(HeadlessRunner::kFrameSeconds);
            }
            state.PauseTiming();
            gameSeconds += session->game().scene().time().time() - startedAt;
            rounds += bot.results().front().rounds;
            ++games;
            session.reset();
            state.ResumeTiming();
        }
    }
    state.counters["gameSecondsPerSecond"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["roundsPerGame"] = rounds / games;
    state.counters["gameSecondsPerGame"] = gameSeconds / games;
}
BENCHMARK(BM_BotWholeGames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
