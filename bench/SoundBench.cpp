// Sound, headless and in Release, on the real mixer (SDL's dummy driver): loading every clip the
// game plays, and one frame of a 20-ball volley with the sound on and, for comparison, off.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/HeadlessRunner.h"
#include "app/SoundBank.h"
#include "flow/GameManager.h"
#include "platform/Scene.h"
#include "platform/audio/AudioMixer.h"
#include "playfield/Control.h"
#include "sound/AudioManager.h"

#include "HeadlessSession.h"

namespace {

using bench_support::HeadlessSession;

// The mixer stays open for the whole run of the benchmarks that need it.
void OpenMixer() {
    static const bool opened = [] {
        std::string error;
        if (setenv("SDL_AUDIODRIVER", "dummy", 1) != 0 || !platform::AudioMixer::Open(error)) {
            throw std::runtime_error("no mixer: " + error);
        }
        return true;
    }();
    (void)opened;
}

std::vector<std::string> ShotNames() {
    std::vector<std::string> shots;
    for (const auto& cannon : test_support::DefaultContent().cannons) {
        shots.push_back(cannon.fireSound);
    }
    return shots;
}

void BM_LoadEveryClip(benchmark::State& state) {
    OpenMixer();
    const std::vector<std::string> shots = ShotNames();
    int loaded = 0;
    for (auto _ : state) {
        platform::Scene scene;
        auto& audio = scene.CreateObject("Audio").AddComponent<skyvolley::AudioManager>();
        loaded = skyvolley::SoundBank::Load(audio, shots,
                                            std::filesystem::path(SKYVOLLEY_ASSETS_DIR) / "sounds");
    }
    state.counters["clips"] = loaded;
}
BENCHMARK(BM_LoadEveryClip)->Unit(benchmark::kMillisecond);

// A game in which the cannon fires volleys of 20 balls, one after the other; a lost game is
// replaced by a fresh one (outside the timing).
class Volleys {
  public:
    explicit Volleys(bool soundOn) : soundOn_(soundOn) { NewGame(); }

    void Frame() { session_->game().Frame(skyvolley::HeadlessRunner::kFrameSeconds); }

    // Between volleys or after a lost game: what the timing leaves out.
    bool NeedsTurn() const {
        const skyvolley::GameScene& game = session_->game();
        return game.gameManager->gameIsOver || game.control->canShoot;
    }
    void Turn() {
        if (session_->game().gameManager->gameIsOver) {
            NewGame();
        } else {
            Fire();
        }
    }

  private:
    void NewGame() {
        session_.reset();
        session_ = std::make_unique<HeadlessSession>(++seed_);
        session_->Expect("tap StartButton");
        session_->Expect("wait 1");
        session_->game().audioManager->soundIsOn = soundOn_;
        Fire();
    }
    void Fire() {
        skyvolley::Control& aiming = *session_->game().control;
        aiming.countOfBalls = 20;
        aiming.UpdateBalls();
        session_->Expect("shoot " + std::to_string(120 + 15 * (++volleys_ % 5)));
        // Every sound is written down; a long run must not grow the record for ever.
        session_->game().audioManager->ClearPlayed();
        session_->game().audioManager->TakeReport();
    }

    bool soundOn_;
    std::uint64_t seed_ = 0;
    int volleys_ = 0;
    std::unique_ptr<HeadlessSession> session_;
};

void BM_VolleyFrame(benchmark::State& state) {
    OpenMixer();
    Volleys volleys(state.range(0) != 0);
    for (auto _ : state) {
        volleys.Frame();
        if (volleys.NeedsTurn()) {
            state.PauseTiming();
            volleys.Turn();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_VolleyFrame)->ArgName("sound")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
