// The game process is killed (SIGKILL: nothing runs on the way out) in the middle of a game,
// started again on the same saved data, and the game continued: the field must be the one it
// had, and the rounds that follow must play exactly as in a game that was never interrupted.

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WebSkips.h"
#include "app/GameProcess.h"
#include "app/ScriptedGame.h"
#include "platform/TempDir.h"

namespace {

using Json = nlohmann::ordered_json;
using test_support::Ask;
using test_support::GameProcess;
using test_support::Ok;
using test_support::ShotCommand;
using test_support::TempDir;

constexpr int kKillRound = 12;
constexpr int kRoundsAfter = 10;
constexpr std::uint64_t kSeedsToTry = 40;

std::vector<std::string> Launch(const TempDir& data, std::uint64_t seed) {
    return test_support::HeadlessArguments(data.Path(), seed);
}

std::string Comparable(const std::string& reply) {
    return test_support::Comparable(reply).dump();
}

// From the start screen to round kKillRound, the field left to settle; the state then, or
// nothing when the game was lost on the way.
std::optional<std::string> PlayToTheKillRound(GameProcess& game) {
    if (!Ok(Ask(game, "tap StartButton")) || !Ok(Ask(game, "wait 1"))) {
        return std::nullopt;
    }
    for (int shot = 0; shot < kKillRound - 1; ++shot) {
        if (!Ok(Ask(game, ShotCommand(shot))) ||
            Json::parse(Ask(game, "round")).value("result", "") != "round") {
            return std::nullopt;
        }
    }
    Ask(game, "wait 1");
    return Ask(game, "state");
}

// The scripted rounds after the kill, whatever becomes of the game: every reply (those of a
// game lost among them too, which must come the same way), and how many rounds were played.
std::vector<std::string> PlayOn(GameProcess& game, int& roundsPlayed) {
    std::vector<std::string> replies;
    roundsPlayed = 0;
    for (int shot = kKillRound - 1; shot < kKillRound - 1 + kRoundsAfter; ++shot) {
        for (const std::string& line : {ShotCommand(shot), std::string("round"),
                                        std::string("wait 1"), std::string("state")}) {
            replies.push_back(Ask(game, line));
        }
        if (Json::parse(replies[replies.size() - 3]).value("result", "") == "round") {
            ++roundsPlayed;
        }
    }
    return replies;
}

TEST(ContinueAfterKillTest, AKilledGameContinuesWithItsFieldAndPlaysOnExactlyAsIfNeverKilled) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    // The first seed whose scripted game reaches the kill round and plays a good part of the
    // rounds after it before it is lost, if it is.
    std::uint64_t seed = 0;
    std::string stateAtKillRound;
    std::vector<std::string> uninterrupted;
    for (std::uint64_t candidate = 1; candidate <= kSeedsToTry && seed == 0; ++candidate) {
        TempDir data("skyvolley-whole");
        GameProcess game(Launch(data, candidate));
        const std::optional<std::string> state = PlayToTheKillRound(game);
        if (!state) {
            continue;
        }
        int played = 0;
        std::vector<std::string> after = PlayOn(game, played);
        if (played >= kRoundsAfter / 2) {
            seed = candidate;
            stateAtKillRound = *state;
            uninterrupted = std::move(after);
        }
    }
    ASSERT_NE(seed, 0u) << "no seed up to " << kSeedsToTry << " plays past round "
                        << kKillRound + kRoundsAfter / 2;

    TempDir data("skyvolley-killed");
    {
        GameProcess first(Launch(data, seed));
        const std::optional<std::string> state = PlayToTheKillRound(first);
        ASSERT_TRUE(state.has_value());
        ASSERT_TRUE(Json::parse(*state)["storedRun"].get<bool>()) << "stored before the kill";
        ASSERT_EQ(kill(first.Pid(), SIGKILL), 0);
        EXPECT_EQ(first.Wait(), std::nullopt) << "ended by the signal";
    }

    // Another seed: whatever follows comes from the stored run, not from the launch.
    GameProcess second(Launch(data, seed + 1000));
    const Json offered = Json::parse(Ask(second, "state"));
    EXPECT_TRUE(offered["storedRun"].get<bool>());
    EXPECT_TRUE(offered["ui"]["continueButton"]["visible"].get<bool>());
    ASSERT_TRUE(Ok(Ask(second, "tap ContinueButton")));
    Ask(second, "wait 0.5");  // the finger that pressed CONTINUE is not a shot
    EXPECT_EQ(Comparable(Ask(second, "state")), Comparable(stateAtKillRound));

    int played = 0;
    const std::vector<std::string> continued = PlayOn(second, played);
    ASSERT_EQ(continued.size(), uninterrupted.size());
    for (std::size_t i = 0; i < uninterrupted.size(); ++i) {
        EXPECT_EQ(Comparable(continued[i]), Comparable(uninterrupted[i])) << "reply " << i;
    }
}

}  // namespace
