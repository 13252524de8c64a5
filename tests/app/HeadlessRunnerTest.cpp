/*
 * Drives the game through text commands and checks the JSON reply to each, from parse errors to
 * whole games. Most tests build a fresh RunnerSession, send lines to its runner and read the
 * effect back with later commands such as state, prefs, events or sounds. Send is used where a
 * refusal is expected, Do where the command should work. RunScript passes a whole script through
 * Run instead, for tests about where a run ends or whether its bytes repeat. RunBinary starts the
 * real executable on a script file and collects its exit code and both output streams.
 */
#include "app/HeadlessRunner.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "WebSkips.h"
#include "app/DefaultContent.h"
#include "app/GameContent.h"
#include "app/RunnerSession.h"
#include "app/TouchGestures.h"
#include "platform/DataDirectory.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"
#include "platform/TouchFeed.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Control.h"
#include "sound/MixerSession.h"

namespace {

namespace fs = std::filesystem;
using skyvolley::HeadlessRunner;
using skyvolley::ReplyJson;

using test_support::kScratchPrefix;
using test_support::RunnerSession;

// A wrong return value from Run is recorded without stopping the test, so the replies still come
// back for the caller's own checks. They are one string with a newline after each reply, which
// lets callers compare exact bytes.
std::string RunScript(RunnerSession& session, const std::string& script) {
    std::istringstream commands(script);
    std::ostringstream replies;
    EXPECT_EQ(session.runner().Run(commands, replies), 0);
    return replies.str();
}

// One rejected input line and what its reply must hold. The command word must match in full,
// including its case, as the TAP row shows.
struct BadLine {
    const char* line;
    const char* command;
    const char* error;  // a part of the error text
};

class HeadlessRunnerBadLineTest : public ::testing::TestWithParam<BadLine> {};

// The session is created in the test body, so no case can inherit a finger, a game or a preference
// from the one before.
TEST_P(HeadlessRunnerBadLineTest, GetsOneErrorLineNamingTheCommandAndTheRunGoesOn) {
    RunnerSession session;
    const ReplyJson reply = session.Send(GetParam().line);
    EXPECT_EQ(reply["ok"], false);
    EXPECT_EQ(reply["command"], GetParam().command);
    // A reply without an error field gives an empty string here, so the check fails and prints the
    // reply instead of throwing.
    EXPECT_NE(reply.value("error", "").find(GetParam().error), std::string::npos) << reply.dump();
    // A second command on the same session shows that the runner still answers, and that the bad
    // line did not start a game.
    EXPECT_EQ(session.Do("state")["gameStart"], false);
}

// Several rows sit just past a limit: 109.9 and 251 around the range 110 to 250, 3600.1 for wait,
// and 2147483648, one above the largest 32-bit int. 1e999 overflows a double, so it is refused
// like nan. In "int  5" the first space separates and the second belongs to the value, hence ' 5'
// in the message. "shoot 150" has a good angle and fails only because no game is running. Cases
// are named by index, since test names cannot hold spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeadlessRunnerBadLineTest,
    ::testing::Values(
        BadLine{"jump high", "jump", "unknown command"},
        BadLine{"TAP StartButton", "TAP", "unknown"}, BadLine{"tap", "tap", "usage"},
        BadLine{"tap StartButton now", "tap", "no control is bound to StartButton now"},
        BadLine{"tap SureModal 1 2", "tap", "usage"},
        BadLine{"tap PauseButton", "tap", "PauseButton is hidden"},
        BadLine{"tap Nothing", "tap", "no control is bound to Nothing"},
        BadLine{"touch", "touch", "usage"}, BadLine{"touch sideways 1 2", "touch", "usage"},
        BadLine{"touch down 1", "touch", "usage"}, BadLine{"touch down x 2", "touch", "finite"},
        BadLine{"touch down nan 2", "touch", "finite"},
        BadLine{"touch down 1e999 2", "touch", "finite"},
        BadLine{"touch move 1 2", "touch", "no finger"}, BadLine{"touch up", "touch", "no finger"},
        BadLine{"touch up now", "touch", "usage"}, BadLine{"shoot", "shoot", "usage"},
        BadLine{"shoot 109.9", "shoot", "110 to 250"}, BadLine{"shoot 251", "shoot", "110 to 250"},
        BadLine{"shoot 150deg", "shoot", "usage"}, BadLine{"shoot 150", "shoot", "aiming is off"},
        BadLine{"wait", "wait", "usage"}, BadLine{"wait -1", "wait", "usage"},
        BadLine{"wait 3600.1", "wait", "usage"}, BadLine{"wait inf", "wait", "usage"},
        BadLine{"round", "round", "no game"}, BadLine{"round 2", "round", "usage"},
        BadLine{"state all", "state", "usage"}, BadLine{"prefs x", "prefs", "usage"},
        BadLine{"events x", "events", "usage"}, BadLine{"set-pref", "set-pref", "usage"},
        BadLine{"set-pref Key", "set-pref", "usage"},
        BadLine{"set-pref Key float 1", "set-pref", "usage"},
        BadLine{"set-pref Key int 12x", "set-pref", "'12x'"},
        BadLine{"set-pref Key int 2147483648", "set-pref", "32-bit"},
        BadLine{"set-pref Key int  5", "set-pref", "' 5'"},
        BadLine{"set-pref Key int", "set-pref", "32-bit"}, BadLine{"bot", "bot", "usage"},
        BadLine{"bot 0", "bot", "usage"}, BadLine{"bot 1001", "bot", "usage"},
        BadLine{"bot two", "bot", "usage"}, BadLine{"quit now", "quit", "usage"}),
    [](const auto& info) { return "Line" + std::to_string(info.index); });

TEST(HeadlessRunnerTest, SkipsBlankAndCommentLinesAndStopsAtQuit) {
    RunnerSession session;
    // Four lines are skipped without a reply: the empty one, the one with only spaces and a
    // carriage return, and both comments, indented or not. The state line after quit must stay
    // unanswered, which leaves two replies for seven lines.
    const std::string replies =
        RunScript(session, "\n   \r\n# a comment\n  #indented comment\nbogus\nquit\nstate\n");
    // Comparing raw text rather than parsed JSON also fixes the key order, the lack of spaces and
    // the newline after each reply.
    EXPECT_EQ(replies,
              "{\"ok\":false,\"command\":\"bogus\",\"error\":\"unknown command\"}\n"
              "{\"ok\":true,\"command\":\"quit\"}\n");
    EXPECT_TRUE(session.runner().quitRequested());
}

TEST(HeadlessRunnerTest, EndOfInputEndsTheRunAndTheLastLineNeedsNoNewline) {
    RunnerSession session;
    EXPECT_EQ(RunScript(session, "prefs x"),
              "{\"ok\":false,\"command\":\"prefs\",\"error\":\"usage: prefs\"}\n");
}

// This test sets up the store and the runner by hand because it passes its own options to the
// runner.
TEST(HeadlessRunnerTest, AStopRequestEndsTheRunBeforeTheNextLine) {
    test_support::TempDir data(kScratchPrefix);
    platform::Prefs::Open(data.Path() / platform::kPreferenceFileName);
    int checks = 0;
    HeadlessRunner::Options options;
    // The first check gives 1 > 1, false, so "a" is answered. The second gives 2 > 1, true, so "b"
    // and "c" are never read as commands. This counts on Run asking once before each line.
    options.stopRequested = [&checks] { return ++checks > 1; };
    {
        // The inner block destroys the runner before the preference store is closed below, so the
        // runner never outlives the open store.
        HeadlessRunner runner(test_support::DefaultContent(), options);
        std::istringstream commands("a\nb\nc\n");
        std::ostringstream replies;
        runner.Run(commands, replies);
        EXPECT_EQ(replies.str(),
                  "{\"ok\":false,\"command\":\"a\",\"error\":\"unknown command\"}\n");
    }
    platform::Prefs::Close();
}

TEST(HeadlessRunnerTest, TapPressesTheControlThroughTheInterfaceFromATouch) {
    RunnerSession session;
    // Comparing the whole object also proves that a plain tap adds no further fields to its reply.
    EXPECT_EQ(session.Do("tap StartButton"),
              ReplyJson::parse(R"({"ok":true,"command":"tap","name":"StartButton"})"));
    const ReplyJson state = session.Do("state");
    EXPECT_EQ(state["gameStart"], true);
    EXPECT_EQ(state["ui"]["startPanel"]["visible"], false);
    EXPECT_EQ(state["ui"]["pauseButton"]["visible"], true);
    // The touch is gone again: nothing is left pressing or aiming.
    EXPECT_EQ(state["touching"], false);

    session.Do("tap PauseButton");
    EXPECT_EQ(session.Do("state")["gamePaused"], true);
    // Starting the game hid the start panel, and pausing does not bring it back, so its button can
    // no longer be tapped.
    EXPECT_EQ(session.Send("tap StartButton")["error"], "StartButton is hidden");
}

TEST(HeadlessRunnerTest, AControlThatIsNotInteractableIsNotPressed) {
    RunnerSession session;
    auto* start = session.runner().game().ui().FindWidget("StartButton");
    ASSERT_NE(start, nullptr);
    // The flag is changed on the live widget while the button stays visible, so the refusal must
    // come from this flag and not from the hidden check.
    start->interactable = false;
    EXPECT_EQ(session.Send("tap StartButton")["error"], "StartButton is not interactable");
    EXPECT_EQ(session.Do("state")["gameStart"], false);
}

TEST(HeadlessRunnerTest, TouchCommandsMoveTheFirstFingerOneFrameEach) {
    RunnerSession session;
    const ReplyJson down = session.Do("touch down 540.25 1100");
    EXPECT_EQ(down, ReplyJson::parse(
                        R"({"ok":true,"command":"touch","phase":"down","x":540.25,"y":1100.0})"));
    // This is a reference to the game's own input, so the checks below see the state left by the
    // latest command without fetching it again.
    const platform::Input& input = session.runner().game().touches().input();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, platform::TouchPhase::Began);
    // Neither a second down nor a tap may take over while the finger is held. Both are refused,
    // and the move that follows still acts on the first touch.
    EXPECT_EQ(session.Send("touch down 1 1")["error"], "the finger is already down");
    EXPECT_NE(session.Send("tap StartButton")["error"].get<std::string>().find("finger is down"),
              std::string::npos);

    session.Do("touch move 500 1100");
    EXPECT_EQ(input.GetTouch(0).phase, platform::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 500.0f);
    session.Do("touch up");
    EXPECT_EQ(input.GetTouch(0).phase, platform::TouchPhase::Ended);
    // A wait of 0 runs no frame, so the ended touch would still be listed after it. The 0.02 s
    // wait is a little longer than one frame of 1/60 s, and that frame drops the touch.
    session.Do("wait 0");
    session.Do("wait 0.02");
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(HeadlessRunnerTest, ShootTurnsTheCannonToTheAngleAndFiresTheVolley) {
    // The values cover both ends of the allowed range, the middle and two fractions. Each angle
    // needs its own session, because a fired volley blocks the next shot.
    for (const double degrees : {110.0, 137.5, 180.0, 222.25, 250.0}) {
        RunnerSession session;
        session.StartGame();
        const ReplyJson shot = session.Do("shoot " + std::to_string(degrees));
        // std::to_string writes six decimals, such as 137.500000, and all five angles survive that
        // exactly, so the target can be compared for equality. The angle really reached is only
        // held to a tolerance.
        EXPECT_EQ(shot["target"], degrees);
        EXPECT_NEAR(shot["angle"].get<double>(), degrees, 0.011);
        const ReplyJson state = session.Do("state");
        EXPECT_NEAR(state["angle"].get<double>(), degrees, 0.011);
        EXPECT_EQ(state["canShoot"], false);
        EXPECT_EQ(state["tempBallCount"], 0);
        EXPECT_EQ(state["touching"], false);
        std::size_t balls = 0;
        for (const ReplyJson& object : state["objects"]) {
            balls += object["tag"] == "Bullet" ? 1 : 0;
        }
        // The reply arrives right after firing, while the single starting ball is still in flight.
        // That is why the next shoot is refused as too early.
        EXPECT_EQ(balls, 1u) << degrees;
        EXPECT_NE(session.Send("shoot 150")["error"].get<std::string>().find("cannot fire yet"),
                  std::string::npos);
    }
}

TEST(HeadlessRunnerTest, WaitRunsFixedFramesOfRealTime) {
    RunnerSession session;
    const double before = session.Do("state")["gameTime"].get<double>();
    const ReplyJson reply = session.Do("wait 0.5");
    // 0.5 s in 30 frames means 60 frames for each second of waiting.
    EXPECT_EQ(reply["frames"], 30);
    // The start screen runs at the game's time scale of 1.4.
    EXPECT_NEAR(reply["gameTime"].get<double>() - before, 0.5 * 1.4, 0.002);
    EXPECT_EQ(session.Do("wait 0")["frames"], 0);
}

TEST(HeadlessRunnerTest, RoundRunsToTheNextRoundChange) {
    RunnerSession session;
    session.StartGame();
    session.Do("shoot 180");
    const ReplyJson next = session.Do("round");
    // The round counter starts at 1, and the volley's end moves it to 2, which is the change the
    // command waits for.
    EXPECT_EQ(next["result"], "round");
    EXPECT_EQ(next["roundCounterer"], 2);
    EXPECT_GT(next["seconds"].get<double>(), 0.0);
    EXPECT_LE(next["seconds"].get<double>(), HeadlessRunner::kRoundLimitSeconds);
}

TEST(HeadlessRunnerTest, RoundStopsAtTheEndScreen) {
    RunnerSession session;
    session.StartGame();
    session.Do("wait 1");  // the first row's rise is over
    // A block put onto the losing line ends the game as a climbing row would.
    skyvolley::GameScene& game = session.runner().game();
    const auto blocks = game.scene().FindGameObjectsWithTag("Obstacle");
    // Stops the test here if no block exists, since front() on an empty list is undefined.
    ASSERT_FALSE(blocks.empty());
    blocks.front()->parent()->SetPosition({0.0f, game.content().field.endLineY, 0.0f});

    // The interstitial asked for at the start has loaded: it covers the game first.
    const ReplyJson covered = session.Do("round");
    // The round command returns as soon as a service screen covers the game, even though neither
    // the round nor the game has been reported as finished.
    EXPECT_EQ(covered["result"], "ad");
    EXPECT_NEAR(covered["seconds"].get<double>(), 0.5, 0.05);
    ReplyJson ad = session.Do("ad");
    EXPECT_EQ(ad["showing"], true);
    EXPECT_EQ(ad["format"], "interstitial");
    EXPECT_EQ(ad["label"], "Advertisement");
    EXPECT_EQ(ad["closable"], false);
    // While the ad is up, three commands are refused for different reasons: its own close button
    // is not ready, a game button lies beneath it, and a round cannot advance.
    EXPECT_EQ(session.Send("tap AdClose")["error"], "AdClose cannot be pressed yet");
    EXPECT_EQ(session.Send("tap RestartButton")["error"],
              "RestartButton is covered by the ad screen");
    EXPECT_EQ(session.Send("round")["error"],
              "a service screen covers the game (see 'ad' and 'service')");
    // Game time must be exactly the same after the 5 s wait, yet the ad's countdown reaches 0 in
    // that wait. The ad therefore runs on a clock that the held game does not stop.
    const double heldAt = session.Do("state")["gameTime"].get<double>();
    session.Do("wait 5");
    EXPECT_EQ(session.Do("state")["gameTime"], heldAt) << "the game's time stood still";
    ad = session.Do("ad");
    EXPECT_EQ(ad["closable"], true);
    EXPECT_EQ(ad["timeLeft"], 0.0);
    EXPECT_EQ(session.Do("tap AdClose")["screen"], "ad");
    EXPECT_EQ(session.Do("ad")["showing"], false);
    EXPECT_EQ(session.Send("tap AdClose")["error"], "no ad is showing");

    // With the ad closed, the same command now gets through to the end screen. The counter is
    // still 1 because no volley was fired.
    const ReplyJson end = session.Do("round");
    EXPECT_EQ(end["result"], "end");
    EXPECT_EQ(end["roundCounterer"], 1);
    const ReplyJson state = session.Do("state");
    EXPECT_EQ(state["gameIsOver"], true);
    EXPECT_EQ(state["ui"]["endPanel"]["visible"], true);
    // A finished game and a game not yet started are refused with different messages. Restarting
    // leads back to the start screen, so a further tap on StartButton is needed to play.
    EXPECT_EQ(session.Send("round")["error"], "the end screen is already shown");
    session.Do("tap RestartButton");
    EXPECT_EQ(session.Do("state")["gameStart"], false);
    EXPECT_EQ(session.Send("round")["error"], "no game is being played (tap StartButton first)");
}

TEST(HeadlessRunnerTest, RoundGivesUpWhenNobodyFires) {
    RunnerSession session;
    session.StartGame();
    // Without a shot the round cannot change, so the command runs into its time limit. The failed
    // reply still carries the seconds it ran.
    const ReplyJson reply = session.Send("round");
    EXPECT_EQ(reply["ok"], false);
    EXPECT_NE(reply["error"].get<std::string>().find("within 120 s"), std::string::npos);
    EXPECT_NEAR(reply["seconds"].get<double>(), HeadlessRunner::kRoundLimitSeconds, 0.05);
    // Giving up leaves the game running, so it can still be paused, and a paused game is refused
    // at once instead of waiting for the limit again.
    session.Do("tap PauseButton");
    EXPECT_EQ(session.Send("round")["error"], "the game is paused");
}

TEST(HeadlessRunnerTest, StateListsTheGameInAFixedOrder) {
    RunnerSession session;
    session.StartGame();
    const ReplyJson state = session.Do("state");
    std::vector<std::string> keys;
    // The keys are collected in the order the object holds them. The expected list is not
    // alphabetical, so this works only because ReplyJson keeps insertion order.
    for (const auto& [key, value] : state.items()) {
        keys.push_back(key);
    }
    // The list is exact: a field that is added, removed or moved in the state reply fails the test
    // until this list is changed too.
    const std::vector<std::string> expected = {"ok",
                                               "command",
                                               "gameTime",
                                               "timeScale",
                                               "angle",
                                               "guideHit",
                                               "gameStart",
                                               "gameIsOver",
                                               "gamePaused",
                                               "soundIsOn",
                                               "skillButtonPressed",
                                               "mapButtonPressed",
                                               "countOfBalls",
                                               "tempBallCount",
                                               "totalBallCount",
                                               "shootableBalls",
                                               "countOfPowerUps",
                                               "canShoot",
                                               "touching",
                                               "roundCounterer",
                                               "skillUsedRound",
                                               "countOfDestroyedBalls",
                                               "countOfDestroyedPowerUps",
                                               "score",
                                               "difficultLevel",
                                               "canSpawn",
                                               "currentActiveStepIndex",
                                               "Skill4IsActiveRound",
                                               "saving",
                                               "shop",
                                               "readyForBuyBadge",
                                               "skills",
                                               "skillManagerRequestRewardSkill",
                                               "lightIntensity",
                                               "cameraOffset",
                                               "storedRun",
                                               "objects",
                                               "ui"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(state["timeScale"], 1.4);
    EXPECT_EQ(state["angle"], 180.0);
    EXPECT_EQ(state["difficultLevel"], 0.58);
    EXPECT_EQ(state["roundCounterer"], 1);
    // Aiming is open, so the guide shows; straight down it meets the first row or, through a
    // gap, nothing.
    const ReplyJson& guideHit = state["guideHit"];
    if (!guideHit.is_null()) {
        EXPECT_TRUE(guideHit["x"].is_number() && guideHit["y"].is_number()) << guideHit.dump();
        EXPECT_TRUE(guideHit["name"].is_string()) << guideHit.dump();
        EXPECT_EQ(guideHit["tag"], "Obstacle") << guideHit.dump();
    }
    // The state variable keeps the reply from before this shot, so the object checks further down
    // still describe the untouched first row.
    session.Do("shoot 180");
    EXPECT_TRUE(session.Do("state")["guideHit"].is_null()) << "no guide during a volley";

    // The first row: blocks with their numbers, chests and pickups, each with its place.
    ASSERT_FALSE(state["objects"].empty());
    for (const ReplyJson& object : state["objects"]) {
        EXPECT_TRUE(object["x"].is_number() && object["y"].is_number()) << object.dump();
        const double y = object["y"];
        // Coordinates are reported to three decimals. A y of 12.346 gives 12346 after scaling and
        // rounding and comes back unchanged, while 12.3456 would come back as 12.346 and fail.
        EXPECT_EQ(y, std::round(y * 1000.0) / 1000.0);
        if (object["tag"] == "Obstacle") {
            EXPECT_GE(object["hp"].get<int>(), 0);
            EXPECT_TRUE(object.contains("gemType"));
        }
    }
    const ReplyJson& ui = state["ui"];
    EXPECT_EQ(ui["scoreText"]["visible"], true);
    EXPECT_TRUE(ui["scoreText"].contains("text"));
    EXPECT_EQ(ui["pauseButton"]["interactable"], true);
    // Panels are not pressable, so their entry has no interactable field at all, rather than one
    // set to false.
    EXPECT_FALSE(ui["startPanel"].contains("interactable"));
    for (const auto& [name, element] : ui.items()) {
        EXPECT_TRUE(element.contains("visible")) << name;
    }
}

TEST(HeadlessRunnerTest, PrefsListsTheStoreAndSetPrefWritesItAsGiven) {
    RunnerSession session;
    const ReplyJson prefs = session.Do("prefs")["prefs"];
    EXPECT_EQ(prefs["SessionCount"], 1);
    EXPECT_TRUE(prefs["UserModel"].is_string());

    EXPECT_EQ(
        session.Do("set-pref Audio int 1"),
        ReplyJson::parse(
            R"({"ok":true,"command":"set-pref","key":"Audio","kind":"int","value":1,"saving":true})"));
    // This is the lowest 32-bit int, the accepted counterpart to the value just past the upper end
    // that the bad-line cases reject.
    session.Do("set-pref Low int -2147483648");
    // Only the one space after "text" is a separator. Everything behind it is the value, so the
    // second space leads the stored text and the two at the end stay.
    session.Do("set-pref Note text  two  spaces kept  ");
    // A missing value is valid for text and stores an empty string, whereas the same line with int
    // is an error.
    session.Do("set-pref Empty text");
    const ReplyJson after = session.Do("prefs")["prefs"];
    EXPECT_EQ(after["Audio"], 1);
    EXPECT_EQ(after["Low"], -2147483648LL);
    EXPECT_EQ(after["Note"], " two  spaces kept  ");
    EXPECT_EQ(after["Empty"], "");
    // Reads the store directly, so the check does not rest on the prefs command alone.
    EXPECT_EQ(platform::Prefs::GetInt("Audio"), 1);
    // A value that does not parse is not written.
    session.Send("set-pref Audio int one");
    EXPECT_EQ(platform::Prefs::GetInt("Audio"), 1);
}

TEST(HeadlessRunnerTest, EventsListTheAnalyticsEventsWithoutTimes) {
    RunnerSession session;
    session.StartGame();
    const ReplyJson events = session.Do("events")["events"];
    const ReplyJson started =
        ReplyJson::parse(R"({"name":"oyunu_baslatti","parameter":"OynamaSayisi","value":1})");
    const ReplyJson firstRound =
        ReplyJson::parse(R"({"name":"yeni_round","parameter":"RoundSayisi","value":1})");
    // The search compares whole objects, so an event with an extra field such as a time would not
    // match. This is how the missing times are checked.
    EXPECT_NE(std::find(events.begin(), events.end(), started), events.end()) << events.dump();
    EXPECT_NE(std::find(events.begin(), events.end(), firstRound), events.end());
}

// The sounds of a game as the player meets them, through the real mixer (dummy driver).
class HeadlessRunnerSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { SKIP_WITHOUT_MIXER(); }
    // Filters the reply kept by the latest Sounds call, so Sounds has to run first. The matches
    // are copies and stay valid after the next call replaces that reply.
    std::vector<ReplyJson> Played(std::string_view source) {
        std::vector<ReplyJson> found;
        for (const ReplyJson& play : last_["sounds"]) {
            if (play["source"] == source) {
                found.push_back(play);
            }
        }
        return found;
    }
    // Each call empties the runner's list of played sounds, so a call made just before an action
    // limits the next one to that action. The returned reference shows the newest reply after any
    // later call.
    const ReplyJson& Sounds() {
        last_ = session.Do("sounds");
        return last_;
    }

    // Members are built in order and destroyed in reverse, so the mixer is open before the session
    // starts and closes after it has gone.
    test_support::MixerSession mixer;
    RunnerSession session;
    ReplyJson last_;
};

TEST_F(HeadlessRunnerSoundTest, SoundsListsWhatPlayedSinceTheLastCallWithVolumeAndGameTime) {
    session.StartGame();
    Sounds();
    ASSERT_EQ(Played("buttonClickSound").size(), 1u) << last_.dump();
    EXPECT_EQ(Played("buttonClickSound")[0]["volume"], 1.0);
    EXPECT_TRUE(Played("buttonClickSound")[0]["time"].is_number());
    // The sum must be 1, so exactly one of the two voice lines plays, whichever the seed picks.
    EXPECT_EQ(Played("heroDestroyThemVoice").size() + Played("heroAttackVoice").size(), 1u)
        << "the first start line is never line 0";
    EXPECT_EQ(last_["musicPlaying"], true);
    EXPECT_EQ(last_["dropped"], 0);
    EXPECT_TRUE(Sounds()["sounds"].empty()) << "each sound is reported once";
}

TEST_F(HeadlessRunnerSoundTest, VolleysOfTwentyShootTwentyShotsAndKnockAtMostEvery035Seconds) {
    session.StartGame();
    skyvolley::Control& aiming = *session.runner().game().control;
    std::vector<ReplyJson> impacts;
    std::size_t hits = 0;
    // Plays up to six volleys but stops once there are more than five hits beyond the impact
    // sounds, which is enough to test the cooldown.
    for (int volley = 0; volley < 6 && hits <= impacts.size() + 5; ++volley) {
        // The ball count is set again before every volley, so each one fires exactly 20 whatever
        // the last round changed.
        aiming.countOfBalls = 20;
        aiming.UpdateBalls();
        Sounds();
        // The angles run 120, 145, 170, 195, 220 and then 120 again, all inside the allowed range,
        // to reach different blocks.
        session.Do("shoot " + std::to_string(120 + 25 * (volley % 5)));
        const bool over = session.Do("round")["result"] == "end";
        Sounds();
        EXPECT_EQ(Played("cannonShot1").size(), 20u) << "volley " << volley;
        for (const ReplyJson& impact : Played("castleImpactSound")) {
            impacts.push_back(impact);
        }
        // A score sound stands for one hit here, while impact sounds are the ones limited by the
        // cooldown.
        hits += Played("scoreSound").size();
        if (over) {
            break;
        }
    }
    // If every hit had its own impact sound, the gaps below could be wide enough by chance and
    // would prove nothing about the cooldown.
    ASSERT_GT(hits, impacts.size() + 5) << "hits close together, so the cooldown has work";
    // Starts at 1 to compare each impact with the one before it, across volleys as well. The small
    // allowance covers rounding in the reported times.
    for (std::size_t i = 1; i < impacts.size(); ++i) {
        EXPECT_GE(impacts[i]["time"].get<double>() - impacts[i - 1]["time"].get<double>(),
                  0.35 - 1e-3);
    }
}

TEST_F(HeadlessRunnerSoundTest, TheMusicPausesWithTheGameAndTheSoundSwitchShowsInState) {
    session.StartGame();
    session.Do("tap PauseButton");
    EXPECT_EQ(Sounds()["musicPlaying"], false);
    // The mixer is asked directly as well, so the runner's report and the real music state must
    // agree.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    session.Do("tap ResumeButton");
    EXPECT_EQ(Sounds()["musicPlaying"], true);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // The sound switch, from the settings of the start screen.
    session.Do("tap PauseButton");
    session.Do("tap HomeButton");
    EXPECT_EQ(session.Do("state")["soundIsOn"], true);
    session.Do("tap SettingsButton");
    session.Do("tap AudioButton");
    EXPECT_EQ(session.Do("state")["soundIsOn"], false);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // Clears the sounds from the taps above, so that the next list can only hold what the back
    // button played.
    Sounds();
    session.Do("tap SettingsBackButton");
    EXPECT_TRUE(Sounds()["sounds"].empty()) << "a switched-off game clicks no button";
    session.Do("tap SettingsButton");
    session.Do("tap AudioButton");
    EXPECT_EQ(session.Do("state")["soundIsOn"], true);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST(HeadlessRunnerTest, BotPlaysWholeGamesAndReportsEach) {
    RunnerSession session;
    // A paused game is taken over: resumed, played to its end, and counted first.
    session.StartGame();
    session.Do("tap PauseButton");
    const ReplyJson reply = session.Do("bot 2");
    ASSERT_EQ(reply["games"].size(), 2u);
    for (const ReplyJson& game : reply["games"]) {
        // The limits are loose because the outcome depends on the seed. They hold for any game
        // that was really played.
        EXPECT_GE(game["rounds"].get<int>(), 1);
        EXPECT_GE(game["score"].get<int>(), 0);
        EXPECT_EQ(game["gems"].size(), 4u);
        EXPECT_GT(game["longestRound"].get<double>(), 0.0);
        EXPECT_EQ(game["abandoned"], false);
    }
    // The bot left the game on the end screen, and the player record holds what it won.
    const ReplyJson state = session.Do("state");
    EXPECT_EQ(state["ui"]["endPanel"]["visible"], true);
    EXPECT_EQ(session.Do("events")["events"].size() > 0, true);
    // The game taken over counts as the first of the two, so the play count is 2 and not 3.
    EXPECT_EQ(platform::Prefs::GetInt("PlayCount"), 2);
}

TEST(HeadlessRunnerTest, SameSeedSameStoreSameScriptGiveTheSameBytes) {
    // Twelve commands, so twelve newlines are expected in the output. The script mixes manual
    // shots with a bot game and ends by dumping state, events and preferences, so a difference in
    // any of them shows.
    const std::string script =
        "tap StartButton\nwait 1\nstate\nshoot 150\nround\nshoot 205.5\nround\nstate\n"
        "bot 1\nstate\nevents\nprefs\n";
    std::string first;
    std::string second;
    std::string otherSeed;
    {
        // Each session ends with its block before the next begins, since the preferences are
        // reached through platform::Prefs without an instance.
        RunnerSession session(7);
        first = RunScript(session, script);
    }
    {
        RunnerSession session(7);
        second = RunScript(session, script);
    }
    {
        RunnerSession session(8);
        otherSeed = RunScript(session, script);
    }
    EXPECT_EQ(first, second);
    // Without this check, the equality above would also pass if the seed were ignored.
    EXPECT_NE(first, otherSeed);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 12);
}

TEST(HeadlessRunnerTest, SceneSwitchesReachTheGame) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    skyvolley::SceneSwitches switches;
    switches.addAllCannons = true;
    RunnerSession session(1, switches);
    // The player record is itself JSON text inside a string preference, so it is searched as text,
    // with its exact spacing and order.
    const std::string record = session.Do("prefs")["prefs"]["UserModel"];
    EXPECT_NE(record.find("\"HaveCannons\":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]"),
              std::string::npos)
        << record;
}

// The real binary, the way scripts start it: the script from a file, the replies on stdout,
// the debug log elsewhere.
struct BinaryRun {
    // Stays -1 when the command does not exit normally, which no real exit status can equal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Every call gets its own directory and so an empty store, which keeps one run from affecting the
// next. The flags go to the shell unquoted so that it splits them into separate arguments.
BinaryRun RunBinary(const std::string& flags, const std::string& script) {
    test_support::TempDir data(kScratchPrefix);
    const fs::path scriptFile = data.Path() / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the program reads it.
    std::ofstream(scriptFile) << script;
    const fs::path out = data.Path() / "out.txt";
    const fs::path err = data.Path() / "err.txt";
    const std::string command = std::string(SKYVOLLEY_BINARY) + " --headless " + flags +
                                " --data-dir '" + (data.Path() / "store").string() +
                                "' --script '" + scriptFile.string() + "' > '" + out.string() +
                                "' 2> '" + err.string() + "'";
    BinaryRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be unpacked: an
    // exit with 3 must be read as 3.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream outText;
    // The files are read into strings before the temporary directory goes out of scope. An empty
    // file simply gives an empty string.
    outText << std::ifstream(out).rdbuf();
    run.out = outText.str();
    std::ostringstream errText;
    errText << std::ifstream(err).rdbuf();
    run.err = errText.str();
    return run;
}

TEST(HeadlessRunnerBinaryTest, ReplaysAScriptToTheSameBytesWithOnlyJsonOnStdout) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    const std::string script =
        "# a played round\ntap StartButton\nwait 1\nshoot 140\nround\nstate\nevents\n"
        "prefs\nquit\n";
    const BinaryRun first = RunBinary("--seed 42 --addAllCannons", script);
    const BinaryRun second = RunBinary("--seed 42 --addAllCannons", script);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_FALSE(first.err.empty());  // the log went to stderr
    std::istringstream lines(first.out);
    std::string line;
    std::vector<ReplyJson> replies;
    while (std::getline(lines, line)) {
        // Parsing throws on anything that is not JSON, so a stray log line on stdout fails the
        // test here.
        replies.push_back(ReplyJson::parse(line));
        EXPECT_EQ(replies.back()["ok"], true) << line;
    }
    // The comment line gets no reply and the other eight lines get one each. Counting from 0, the
    // round reply is at 3 and the prefs reply at 6.
    ASSERT_EQ(replies.size(), 8u);
    EXPECT_EQ(replies[3]["result"], "round");
    const std::string record = replies[6]["prefs"]["UserModel"];
    EXPECT_NE(record.find("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]"), std::string::npos);
}

TEST(HeadlessRunnerTest, AnyLineOfRandomBytesGetsAnAnswerOrIsSkipped) {
    RunnerSession session;
    // The fixed seed produces the same 400 lines on every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    // Known words with broken arguments reach deeper than pure noise.
    const std::vector<std::string> words = {
        "tap",   "touch", "touch down", "touch move",     "shoot",           "wait",   "round",
        "state", "prefs", "set-pref",   "set-pref K int", "set-pref K text", "events", ""};
    for (int i = 0; i < 400; ++i) {
        // No space is put between the word and the noise, so the bytes may also change the command
        // word itself. The empty entry gives lines of pure noise.
        std::string line = words[random() % words.size()];
        const std::size_t length = random() % 24;
        for (std::size_t c = 0; c < length; ++c) {
            char byte = static_cast<char>(random() % 256);
            // Execute takes a single line, so a newline byte is replaced by a space. Other control
            // bytes and invalid UTF-8 are passed on.
            line += byte == '\n' ? ' ' : byte;
        }
        const std::optional<std::string> reply = session.runner().Execute(line);
        if (!reply) {
            continue;
        }
        // The last argument makes a parse failure return a discarded value instead of throwing, so
        // the bad reply can be printed. Invalid UTF-8 copied into a reply would also fail here.
        const ReplyJson parsed = ReplyJson::parse(*reply, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << *reply;
        EXPECT_TRUE(parsed.contains("ok") && parsed.contains("command")) << *reply;
    }
    // After all the noise the runner must still answer an ordinary command.
    EXPECT_EQ(session.Do("state")["command"], "state");
}

}  // namespace
