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

// The scripted rounds from `firstShot` up to `endShot`, whatever becomes of the game: every
// reply (those of a game lost among them too, which must come the same way), and how many
// rounds were played.
constexpr int kLastShot = kKillRound - 1 + kRoundsAfter;  // one past
constexpr int kRepliesPerShot = 4;

std::vector<std::string> PlayOn(GameProcess& game, int firstShot, int& roundsPlayed,
                                int endShot = kLastShot) {
    std::vector<std::string> replies;
    roundsPlayed = 0;
    for (int shot = firstShot; shot < endShot; ++shot) {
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

std::string RecordIn(GameProcess& game) {
    return Json::parse(Ask(game, "prefs"))["prefs"].value("UserModel", "");
}

int RoundOf(GameProcess& game) {
    return Json::parse(Ask(game, "state"))["roundCounterer"].get<int>();
}

// Plays the script as PlayOn does up to volley `shot`, fires it and runs it a tenth of a
// second at a time until the record has taken a coin or gem from it; false when its round
// changed first, or the game was lost on the way.
bool FireUntilAVolleyHasCredited(GameProcess& game, int shot) {
    if (!PlayToTheKillRound(game)) {
        return false;
    }
    int played = 0;
    PlayOn(game, kKillRound - 1, played, shot);  // the rounds before it, as the whole game has
    if (played != shot - (kKillRound - 1)) {
        return false;
    }
    const int round = RoundOf(game);
    const std::string before = RecordIn(game);
    if (!Ok(Ask(game, ShotCommand(shot)))) {
        return false;
    }
    for (int tenth = 0; tenth < 200 && RoundOf(game) == round; ++tenth) {
        if (RecordIn(game) != before) {
            return true;
        }
        Ask(game, "wait 0.1");
    }
    return false;
}

// Where the game is killed: at rest after the kill round's change, or in the middle of a later
// volley once it has credited a coin or gem, which the continued game plays again from its
// start and must not pay twice.
enum class KillPoint { AtTheRoundChange, MidVolleyAfterACredit };

class ContinueAfterKillTest : public ::testing::TestWithParam<KillPoint> {};

TEST_P(ContinueAfterKillTest, AKilledGameContinuesWithItsFieldAndPlaysOnExactlyAsIfNeverKilled) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    // The first seed whose scripted game reaches the kill round and plays a good part of the
    // rounds after it before it is lost, if it is.
    std::uint64_t seed = 0;
    std::vector<std::string> uninterrupted;  // the kill round's state, then PlayOn's replies
    for (std::uint64_t candidate = 1; candidate <= kSeedsToTry && seed == 0; ++candidate) {
        TempDir data("skyvolley-whole");
        GameProcess game(Launch(data, candidate));
        const std::optional<std::string> state = PlayToTheKillRound(game);
        if (!state) {
            continue;
        }
        int played = 0;
        std::vector<std::string> after = PlayOn(game, kKillRound - 1, played);
        if (played >= kRoundsAfter / 2) {
            seed = candidate;
            uninterrupted = {*state};
            uninterrupted.insert(uninterrupted.end(), after.begin(), after.end());
        }
    }
    ASSERT_NE(seed, 0u) << "no seed up to " << kSeedsToTry << " plays past round "
                        << kKillRound + kRoundsAfter / 2;

    // The volley the game is killed in, when it is: the first that credits something midway,
    // found in games of their own.
    int killedShot = kKillRound - 1;
    if (GetParam() == KillPoint::MidVolleyAfterACredit) {
        for (; killedShot < kLastShot; ++killedShot) {
            TempDir probeData("skyvolley-probe");
            GameProcess probe(Launch(probeData, seed));
            if (FireUntilAVolleyHasCredited(probe, killedShot)) {
                break;
            }
        }
        ASSERT_LT(killedShot, kLastShot) << "no volley of seed " << seed << " credits midway";
    }

    TempDir data("skyvolley-killed");
    {
        GameProcess first(Launch(data, seed));
        if (GetParam() == KillPoint::MidVolleyAfterACredit) {
            ASSERT_TRUE(FireUntilAVolleyHasCredited(first, killedShot)) << "as in its probe";
        } else {
            ASSERT_TRUE(PlayToTheKillRound(first).has_value());
        }
        ASSERT_TRUE(Json::parse(Ask(first, "state"))["storedRun"].get<bool>())
            << "stored before the kill";
        ASSERT_EQ(kill(first.Pid(), SIGKILL), 0);
        EXPECT_EQ(first.Wait(), std::nullopt) << "ended by the signal";
    }

    // Another seed: whatever follows comes from the stored run, not from the launch. Continued,
    // the game stands as the whole one did before the killed volley, and plays it and the rest
    // exactly as it did, the coins and gems shown on every state included.
    GameProcess second(Launch(data, seed + 1000));
    const Json offered = Json::parse(Ask(second, "state"));
    EXPECT_TRUE(offered["storedRun"].get<bool>());
    EXPECT_TRUE(offered["ui"]["continueButton"]["visible"].get<bool>());
    ASSERT_TRUE(Ok(Ask(second, "tap ContinueButton")));
    Ask(second, "wait 0.5");  // the finger that pressed CONTINUE is not a shot
    const std::size_t before = static_cast<std::size_t>(
        (killedShot - (kKillRound - 1)) * kRepliesPerShot);  // the state then, in uninterrupted
    EXPECT_EQ(Comparable(Ask(second, "state")), Comparable(uninterrupted[before]));

    int played = 0;
    const std::vector<std::string> continued = PlayOn(second, killedShot, played);
    ASSERT_EQ(continued.size(), uninterrupted.size() - before - 1);
    for (std::size_t i = 0; i < continued.size(); ++i) {
        EXPECT_EQ(Comparable(continued[i]), Comparable(uninterrupted[before + 1 + i]))
            << "reply " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, ContinueAfterKillTest,
                         ::testing::Values(KillPoint::AtTheRoundChange,
                                           KillPoint::MidVolleyAfterACredit),
                         [](const auto& info) {
                             return std::string(info.param == KillPoint::AtTheRoundChange
                                                    ? "AtTheRoundChange"
                                                    : "MidVolleyAfterACredit");
                         });

}  // namespace
