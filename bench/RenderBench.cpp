// Drawing: one frame drawn with the software renderer, the way the windowed game draws where no
// graphics card is present: a game in progress at the size of the screenshot references, and a
// full field (40 blocks with three-digit numbers, 1, 10 or 20 balls in flight, effects on or off)
// at 540 x 960 and at the reference 1080 x 1920. And the processor time of the start screen left
// alone in a real window on a virtual display.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "looks/SceneRenderer.h"
#include "platform/DataDirectory.h"
#include "platform/PreferenceStore.h"
#include "platform/render/OffscreenTarget.h"

#include "FullField.h"
#include "HeadlessSession.h"

// The same virtual display and child process helpers as the window tests.
#include "../tests/app/XvfbSession.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A headless game on a store of its own, played a few volleys in, with balls in flight.
class GameInProgress {
  public:
    GameInProgress() : session_(7) {
        for (const char* line : {"tap StartButton", "wait 1.5", "shoot 150", "round", "shoot 215",
                                 "round", "shoot 160", "wait 0.6"}) {
            session_.Expect(line);
        }
    }

    skyvolley::GameScene& game() { return session_.game(); }

  private:
    bench_support::HeadlessSession session_;
};

// A software drawing surface and the game's scene renderer on it.
class SoftwareCanvas {
  public:
    SoftwareCanvas(int width, int height) : width_(width), height_(height) {
        target_ = platform::OffscreenTarget::Create(width, height, error_);
        if (target_ != nullptr) {
            renderer_ = skyvolley::SceneRenderer::Create(target_->renderer(), error_);
        }
    }

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    bool Draw(skyvolley::GameScene& game) { return renderer_->Draw(game, width_, height_, error_); }
    const skyvolley::SceneRenderer& renderer() const { return *renderer_; }

  private:
    int width_;
    int height_;
    std::string error_;
    std::unique_ptr<platform::OffscreenTarget> target_;
    std::unique_ptr<skyvolley::SceneRenderer> renderer_;
};

void BM_DrawGameInProgressSoftware540x960(benchmark::State& state) {
    GameInProgress game;
    SoftwareCanvas canvas(kWidth, kHeight);
    if (!canvas.ok()) {
        state.SkipWithError(canvas.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!canvas.Draw(game.game())) {
            state.SkipWithError(canvas.error().c_str());
            return;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawGameInProgressSoftware540x960)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Arguments: balls in flight, effects (1 on, 0 off), output width (the height is 16:9 of it).
// Only the drawing is timed; the game runs a frame between drawings, untimed, so the balls move
// and the hit effects come and go as in play ("balls" is the mean number drawn).
void BM_DrawFullFieldSoftware(benchmark::State& state) {
    const auto balls = static_cast<int>(state.range(0));
    const bool effects = state.range(1) != 0;
    const auto width = static_cast<int>(state.range(2));
    const int height = width * 16 / 9;
    bench_support::FullField field(balls, effects);
    SoftwareCanvas canvas(width, height);
    if (!canvas.ok()) {
        state.SkipWithError(canvas.error().c_str());
        return;
    }
    double ballsDrawn = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Frame();
        field.Refill();  // balls fall out fast: every drawing shows the full count
        ballsDrawn += static_cast<double>(field.Count("Bullet"));
        state.ResumeTiming();
        if (!canvas.Draw(field.game())) {
            state.SkipWithError(canvas.error().c_str());
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["balls"] = ballsDrawn / static_cast<double>(state.iterations());
    state.counters["blocks"] = static_cast<double>(field.Count("Obstacle"));
    state.counters["drawCalls"] = static_cast<double>(canvas.renderer().renderer().drawCalls());
}
BENCHMARK(BM_DrawFullFieldSoftware)
    ->ArgNames({"balls", "effects", "width"})
    ->ArgsProduct({{1, 10, 20}, {1, 0}, {kWidth, 2 * kWidth}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The game binary beside the benchmarks' folder in the build tree, unless SKYVOLLEY_BINARY says
// where it is.
fs::path GameBinary() {
    if (const char* given = std::getenv("SKYVOLLEY_BINARY")) {
        return given;
    }
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path().parent_path() / "skyvolley";
}

// Nobody touches the start screen for ten seconds: how much of one core does the game use? The
// first seconds (start-up, fonts, the first drawings) are left out.
void BM_IdleStartScreenInWindowProcessorShare(benchmark::State& state) {
    using namespace std::chrono_literals;
    if (!test_support::XvfbServer::Program()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const fs::path binary = GameBinary();
    if (access(binary.c_str(), X_OK) != 0) {
        state.SkipWithError(("no game binary at " + binary.string()).c_str());
        return;
    }
    constexpr auto kSettle = 3s;
    constexpr auto kMeasured = 10s;
    for (auto _ : state) {
        std::string pattern = (fs::temp_directory_path() / "skyvolley-idle-XXXXXX").string();
        const fs::path dir = mkdtemp(pattern.data());
        double share = 0.0;
        {
            test_support::XvfbServer server(dir / "xvfb.log", 1280, 1024);
            if (!server.ok()) {
                state.SkipWithError(server.error().c_str());
                return;
            }
            test_support::ChildProcess game(
                {binary.string(), "--data-dir", (dir / "data").string()},
                test_support::EnvironmentWith(
                    {{"DISPLAY", server.display()}, {"SDL_AUDIODRIVER", "dummy"}},
                    {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}),
                dir / "game.out");
            std::this_thread::sleep_for(kSettle);
            const auto before = game.ProcessorTime();
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kMeasured);
            const auto after = game.ProcessorTime();
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            if (!before || !after || !game.Alive()) {
                state.SkipWithError("the game did not stay up; see its output");
                return;
            }
            share = (*after - *before) / wall;
            state.SetIterationTime(wall.count());
        }
        state.counters["core_percent"] = share * 100.0;
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
}
BENCHMARK(BM_IdleStartScreenInWindowProcessorShare)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace
