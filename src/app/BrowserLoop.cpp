#include "app/BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/StateReport.h"
#include "app/TouchGestures.h"
#include "flow/DatabaseHelper.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "playfield/Control.h"

namespace skyvolley {

namespace {

constexpr int kExitFailure = 1;

// What the page keeps alive once main() has handed the loop to the browser.
struct BrowserGame {
    GameContent content;
    std::unique_ptr<WindowShell> shell;
    bool held = false;
    long frames = 0;
    // The reply of the last test-hook call, kept until the next one: the page reads it as a
    // C string.
    std::string reply;
};

BrowserGame* browserGame = nullptr;

void EndGame(int exitCode) {
    emscripten_cancel_main_loop();
    platform::Log::Line("Window: the game ended with code " + std::to_string(exitCode));
    // The page says the game has ended; the store is already written.
    const std::string script =
        "if (Module.skyvolleyEnded) Module.skyvolleyEnded(" + std::to_string(exitCode) + ")";
    emscripten_run_script(script.c_str());
}

bool StepOnce(std::optional<float> frameSeconds) {
    if (const std::optional<int> exitCode = browserGame->shell->Step(frameSeconds)) {
        EndGame(*exitCode);
        return false;
    }
    ++browserGame->frames;
    return true;
}

void AnimationFrame() {
    if (browserGame != nullptr && !browserGame->held) {
        StepOnce(std::nullopt);
    }
}

const char* Reply(const platform::Json& reply) {
    browserGame->reply = reply.dump();
    return browserGame->reply.c_str();
}

}  // namespace

int RunInBrowser(GameContent content, const SceneSwitches& switches,
                 const WindowShell::Options& options) {
    // Deliberately never freed: the page runs the game until it is closed.
    browserGame = new BrowserGame{std::move(content), nullptr, false, 0, {}};
    browserGame->shell = std::make_unique<WindowShell>(browserGame->content, switches, options);
    std::string error;
    if (!browserGame->shell->Open(error)) {
        platform::Log::Line("Window: " + error);
        return kExitFailure;
    }
    // A test that replays a runner's script holds the frames from the very first: frames that
    // ran before it took hold would move the decorations and their random draws.
    browserGame->held = emscripten_run_script_int("Module.skyvolleyHoldAtStart ? 1 : 0") != 0;
    // 0 frames per second: the browser's own animation frames. The call unwinds main's stack
    // and does not return.
    emscripten_set_main_loop(AnimationFrame, 0, 1);
    return 0;
}

}  // namespace skyvolley

// The page's test hook (see browser/shell.html): a browser test drives the real page through
// them. Each returns one JSON object as text.
extern "C" {

// Holds the animation frames (1) or lets them run again (0).
EMSCRIPTEN_KEEPALIVE const char* skyvolley_hold(int held) {
    using skyvolley::browserGame;
    if (browserGame == nullptr) {
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    }
    browserGame->held = held != 0;
    return skyvolley::Reply({{"ok", true}, {"held", browserGame->held}});
}

// Runs whole frames of the headless runner's fixed length, events and drawing included.
EMSCRIPTEN_KEEPALIVE const char* skyvolley_advance(int frames) {
    using skyvolley::browserGame;
    if (browserGame == nullptr) {
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    }
    for (int i = 0; i < frames; ++i) {
        if (!skyvolley::StepOnce(skyvolley::HeadlessRunner::kFrameSeconds)) {
            return skyvolley::Reply({{"ok", false}, {"error", "the game ended"}});
        }
    }
    return skyvolley::Reply({{"ok", true}, {"frames", browserGame->frames}});
}

// The player record as a reload must find it, read from the store like every access.
EMSCRIPTEN_KEEPALIVE const char* skyvolley_status() {
    using skyvolley::browserGame;
    if (browserGame == nullptr) {
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    }
    return skyvolley::Reply({{"ok", true},
                             {"frames", browserGame->frames},
                             {"coins", skyvolley::DatabaseHelper::GetCoin()},
                             {"highScore", platform::Prefs::GetInt("HighScore")}});
}

// The runner's "state" of the game, to compare with the desktop's after the same frames.
EMSCRIPTEN_KEEPALIVE const char* skyvolley_state() {
    using skyvolley::browserGame;
    if (browserGame == nullptr) {
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    }
    skyvolley::ReplyJson reply = {{"ok", true}};
    reply.update(skyvolley::DescribeState(browserGame->shell->game()));
    browserGame->reply = reply.dump();
    return browserGame->reply.c_str();
}

// For the frame-rate measurement (bench/web-fps.mjs): the next volley fires `balls` balls, as
// after that many pickups, one every `reloadSeconds` of game time, so that a steady stream of
// balls stays in the air. Only between volleys.
EMSCRIPTEN_KEEPALIVE const char* skyvolley_bench_balls(int balls, float reloadSeconds) {
    using skyvolley::browserGame;
    skyvolley::Control* aiming =
        browserGame != nullptr ? browserGame->shell->game().control : nullptr;
    if (aiming == nullptr || !aiming->canShoot || balls < 1 || !(reloadSeconds > 0.0f)) {
        return "{\"ok\":false,\"error\":\"no volley to set up now\"}";
    }
    aiming->countOfBalls = balls;
    aiming->reloadTime = reloadSeconds;
    aiming->UpdateBalls();
    aiming->UpdateBallCounterText();
    return skyvolley::Reply({{"ok", true}, {"balls", balls}});
}

// Where the control bound to `name` sits, in reference pixels, or why it cannot be tapped.
EMSCRIPTEN_KEEPALIVE const char* skyvolley_control(const char* name) {
    using skyvolley::browserGame;
    if (browserGame == nullptr || name == nullptr) {
        return "{\"ok\":false,\"error\":\"the game has not started\"}";
    }
    const skyvolley::TapTarget target =
        skyvolley::FindTapTarget(browserGame->shell->game().ui(), name);
    if (!target.ok()) {
        return skyvolley::Reply({{"ok", false}, {"error", target.error}});
    }
    return skyvolley::Reply({{"ok", true}, {"x", target.point.x}, {"y", target.point.y}});
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
