// Drawing: one frame of a game in progress, drawn with the software renderer at the size of the
// screenshot references, the way the windowed game draws where no graphics card is present; and
// the processor time of the start screen left alone in a real window on a virtual display.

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

void BM_DrawGameInProgressSoftware540x960(benchmark::State& state) {
    GameInProgress game;
    std::string error;
    std::unique_ptr<platform::OffscreenTarget> target =
        platform::OffscreenTarget::Create(kWidth, kHeight, error);
    if (target == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<skyvolley::SceneRenderer> renderer =
        skyvolley::SceneRenderer::Create(target->renderer(), error);
    if (renderer == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!renderer->Draw(game.game(), kWidth, kHeight, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawGameInProgressSoftware540x960)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
