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

#include "HeadlessSession.h"

namespace {

namespace fs = std::filesystem;
using bench_support::HeadlessSession;
using skyvolley::HeadlessRunner;

constexpr int kBalls = 20;
constexpr int kBlocks = 40;
constexpr int kBlocksPerRow = 7;
constexpr float kFirstRowY = -10.0f;
constexpr float kRowSpacing = 2.0f;
// Blocks that never burst, so the field stays full however long the benchmark runs.
constexpr int kEndlessHp = 1'000'000'000;

// A game in play with kBlocks blocks in rows across the field and kBalls balls in flight; the
// catcher is told to wait for more balls than will ever come, so the round never changes and
// the field keeps its shape.
class FullField {
  public:
    FullField() : session_(1) {
        session_.Expect("tap StartButton");
        session_.Expect("wait 1");
        skyvolley::GameScene& game = session_.game();
        game.control->shootableBalls = 1'000'000'000;
        game.control->canShoot = false;  // no touch may fire a volley of its own
        LayBlocks();
        Frame();  // the blocks start; their numbers are drawn now
        for (platform::GameObject* block : game.scene().FindGameObjectsWithTag("Obstacle")) {
            block->GetComponent<skyvolley::Obstacle>()->hp = kEndlessHp;
        }
        TopUpBalls();
    }

    skyvolley::GameScene& game() { return session_.game(); }
    void Frame() { session_.game().Frame(HeadlessRunner::kFrameSeconds); }

    // Balls that reached the catcher are replaced, so kBalls are always in the air.
    void TopUpBalls() {
        skyvolley::GameScene& game = session_.game();
        const platform::Template& ball = game.control->activeCannon->CannonBullet;
        const auto inFlight =
            static_cast<int>(game.scene().FindGameObjectsWithTag("Bullet").size());
        std::uniform_real_distribution<float> x(-3.8f, 3.8f);
        std::uniform_real_distribution<float> y(3.0f, 6.0f);
        std::uniform_real_distribution<float> speed(-8.0f, 8.0f);
        for (int i = inFlight; i < kBalls; ++i) {
            platform::GameObject& created = game.scene().Instantiate(
                ball, {x(random_), y(random_), 0.0f}, {}, game.gameObjectPool);
            created.GetComponent<platform::Rigidbody>()->SetVelocity(
                {speed(random_), speed(random_), 0.0f});
        }
        // Every hit is written down by the sound stand-in; a long run must not grow it for ever.
        game.audioManager->ClearPlayed();
    }

  private:
    void LayBlocks() {
        skyvolley::GameScene& game = session_.game();
        for (platform::GameObject* block : game.scene().FindGameObjectsWithTag("Obstacle")) {
            game.scene().Destroy(block->parent() != nullptr ? *block->parent() : *block);
        }
        const std::vector<float>& slots = game.content().field.slotXs;
        for (int i = 0; i < kBlocks; ++i) {
            const float x = slots[static_cast<std::size_t>(i % kBlocksPerRow) % slots.size()];
            const float y = kFirstRowY + kRowSpacing * static_cast<float>(i / kBlocksPerRow);
            game.scene().Instantiate(game.spawner->obstacles.front(), {x, y, 0.0f}, {},
                                     game.gameObjectPool);
        }
    }

    HeadlessSession session_;
    std::mt19937 random_{7};
};

void BM_FrameWith20BallsAnd40Blocks(benchmark::State& state) {
    FullField field;
    long frames = 0;
    for (auto _ : state) {
        field.Frame();
        if (++frames % 30 == 0) {
            state.PauseTiming();
            field.TopUpBalls();
            state.ResumeTiming();
        }
    }
    state.counters["balls"] =
        static_cast<double>(field.game().scene().FindGameObjectsWithTag("Bullet").size());
    state.counters["blocks"] =
        static_cast<double>(field.game().scene().FindGameObjectsWithTag("Obstacle").size());
}
BENCHMARK(BM_FrameWith20BallsAnd40Blocks)->Unit(benchmark::kMicrosecond);

void BM_BotAimWith40Blocks(benchmark::State& state) {
    FullField field;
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
