#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameScene.h"
#include "app/StateReport.h"

namespace skyvolley {

// The game's automation interface: the real game scene without a window, driven by one
// command a line, each answered by exactly one line of JSON, flushed at once so that a program
// on the other end of a pipe can wait for every reply. Frames are a fixed 1/60 s of real time
// and the random source is seeded, so the same seed, the same stored data and the same
// commands give the same replies, byte for byte. Nothing in a reply comes from the wall clock.
//
// Commands (see README.md): tap NAME [ARG]; touch down X Y | touch move X Y | touch up;
// shoot DEG; wait S; round; state; prefs; set-pref KEY int|text VALUE; events; ad; service;
// bot N; screenshot FILE [WIDTH HEIGHT]; dialog; catalogue; controls; quit. While a service's
// screen covers the game (an ad, the leaderboard, the rating card), `tap` presses that screen's
// controls only (`tap AdClose`).
// Blank lines and lines whose first non-blank character is '#' are skipped without a reply.
// A command the runner does not know, or one with bad arguments, is answered with
// {"ok":false,"command":...,"error":...} and the run goes on.
class HeadlessRunner {
  public:
    using StopCheck = std::function<bool()>;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    // `round` gives up after this much game time without a round change or the end screen.
    static constexpr double kRoundLimitSeconds = 120.0;
    static constexpr double kMaxWaitSeconds = 3600.0;
    static constexpr int kMaxBotGames = 1000;
    // The services' date and time at the first frame (2026-01-01 12:00 UTC); it runs on with
    // the frames, so replies never depend on the wall clock.
    static constexpr std::int64_t kServiceClockStart = 1767268800;
    // A bot game that has not reached its end screen after this many frames is stuck.
    static constexpr long kMaxFramesPerBotGame = 60L * 60 * 30;

    struct Options {
        std::uint64_t seed = 1;
        SceneSwitches switches;
        // Asked between frames of long commands and before every line (SIGTERM, SIGINT).
        StopCheck stopRequested;
    };

    // Seeds the random source, puts the game's shared flags back to their start values, builds
    // the scene and runs its first frame, so the start screen is up before the first command.
    // The preference store (platform::Prefs) must be open.
    HeadlessRunner(const GameContent& content, Options options);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Reads and answers commands until quit, the end of the input or a stop request. Returns
    // the process exit code.
    int Run(std::istream& commands, std::ostream& replies);

    // The reply to one line (one line of JSON, without its newline), or nothing for a line that
    // is skipped. Never throws.
    std::optional<std::string> Execute(std::string_view line);

    bool quitRequested() const { return quit_; }
    GameScene& game() { return *game_; }

  private:
    using Words = std::vector<std::string_view>;
    using Handler = ReplyJson (HeadlessRunner::*)(const Words& arguments, std::string_view line);
    struct Command {
        std::string_view name;
        Handler handler;
    };
    static const Command kCommands[];

    ReplyJson Dispatch(std::string_view name, const Words& arguments, std::string_view line);

    ReplyJson Tap(const Words& arguments, std::string_view line);
    ReplyJson Touch(const Words& arguments, std::string_view line);
    ReplyJson Shoot(const Words& arguments, std::string_view line);
    ReplyJson Wait(const Words& arguments, std::string_view line);
    ReplyJson Round(const Words& arguments, std::string_view line);
    ReplyJson State(const Words& arguments, std::string_view line);
    ReplyJson Prefs(const Words& arguments, std::string_view line);
    ReplyJson SetPref(const Words& arguments, std::string_view line);
    ReplyJson Events(const Words& arguments, std::string_view line);
    ReplyJson Sounds(const Words& arguments, std::string_view line);
    ReplyJson Ad(const Words& arguments, std::string_view line);
    ReplyJson Service(const Words& arguments, std::string_view line);
    ReplyJson TapServiceScreen(std::string_view name);
    ReplyJson RunBot(const Words& arguments, std::string_view line);
    ReplyJson Screenshot(const Words& arguments, std::string_view line);
    ReplyJson Dialog(const Words& arguments, std::string_view line);
    ReplyJson Catalogue(const Words& arguments, std::string_view line);
    ReplyJson Controls(const Words& arguments, std::string_view line);
    ReplyJson Quit(const Words& arguments, std::string_view line);
    ReplyJson Report(std::string_view command, const Words& arguments,
                     ReplyJson (*describe)(GameScene&));

    void Frame();
    bool StopRequested() const;
    bool EndScreenShown() const;
    std::string WhyFingerIsBusy() const;

    Options options_;
    std::unique_ptr<GameScene> game_;
    bool fingerDown_ = false;
    bool quit_ = false;
};

}  // namespace skyvolley
