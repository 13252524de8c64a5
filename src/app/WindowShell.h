#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/GameScene.h"
#include "platform/TouchFeed.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace skyvolley {

class Bot;
class DrawingSurface;
class FramePacer;
class SceneRenderer;

// The windowed game: a resizable portrait window, the game scene drawn into it at the
// renderer's own pixel size (sharp on high-density displays, letterboxed into any shape the
// player drags the window to), finger and mouse input fed to the scene's touches, and the
// frame loop on the real frame time. A game in play pauses, as its pause button would, when the
// window loses focus or is minimised: on a phone that is the call coming in.
//
// SDL must be initialised with video and events, and the preference store open, before the
// shell is made; the scene is built at once and starts on the first frame.
class WindowShell {
  public:
    struct Options {
        // The built-in player plays game after game; the player's own touches are ignored.
        bool autoplay = false;
        // Ends the game by itself after this much real time, as closing the window would.
        std::optional<std::chrono::duration<double>> quitAfter;
    };

    WindowShell(const GameContent& content, const SceneSwitches& switches, Options options);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Opens the window, its renderer and the scene's drawing; on failure says why.
    bool Open(std::string& error);

    // Runs frames until the window is closed, SDL_QUIT arrives (SDL raises it for SIGTERM and
    // SIGINT too) or the quitAfter time is up. Returns the process exit code.
    int Run();

    // One frame of the windowed game: the events, the built-in player, the scene and, when one
    // is due, the drawing. Returns the exit code once the game should end. Run() calls it in
    // its loop; a browser, which owns the loop, calls it once per animation frame instead.
    // frameSeconds, when given, is the frame's length in place of the real time that passed.
    std::optional<int> Step(std::optional<float> frameSeconds = std::nullopt);

    // The window's side of one SDL event: touches, focus, minimising, quitting. Returns false
    // once the game should end. Works without an open window too (touches then map from the
    // reference size), so the rules can be tried without a display.
    bool HandleEvent(const SDL_Event& event);

    // Presses the pause button's handler if a game is being played: started, not over, and
    // not showing the pause panel already. Returns whether it did.
    static bool PauseIfPlaying(GameScene& game);

    // Whether a game is being played: started, not over and not paused.
    static bool GameInPlay(const GameScene& game);

    // One frame of play: the built-in player's move, then the scene's frame. An exception from
    // the game is a programming error, but the scene stays consistent after one (Scene.h), so
    // it is written to the debug log and the game goes on, as in the headless runner.
    void PlayFrame(float frameSeconds);

    GameScene& game() { return *game_; }
    bool minimised() const { return minimised_; }

  private:
    struct WindowSize {
        int width;
        int height;
    };

    static bool DriverShowsWindows(std::string& error);
    static WindowSize InitialWindowSize();
    bool CreateRenderer(std::string& error);
    std::chrono::steady_clock::duration FramePeriod() const;
    platform::ScreenMapping CurrentMapping() const;
    void HandleWindowEvent(const SDL_Event& event);
    bool PumpEvents();
    bool PlayerIdle() const;
    bool DrawFrame(std::string& error);

    FramePacer& Pacer();

    Options options_;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<GameScene> game_;
    std::unique_ptr<Bot> bot_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::unique_ptr<DrawingSurface> surface_;
    bool minimised_ = false;
    // The last touch, click or window change: the screen is idle some time after it.
    std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
};

}  // namespace skyvolley
