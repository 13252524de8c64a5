// The bot plays fifty seeded games from the start screen to the end screen, the way a player
// would, buying cannons and paying for skills as it goes, and the game must hold up: no crash,
// no round that never ends, and every coin and gem that play credits or the bot spends shows
// in the player record. Every fifth game is killed on the way: the game process is killed
// (SIGKILL) in the middle of a volley, the game launched again on the same saved data and
// continued, and the bot plays it on to its end.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/GameContent.h"
#include "app/GameProcess.h"
#include "app/HeadlessRunner.h"
#include "app/ScriptedGame.h"
#include "flow/DatabaseHelper.h"
#include "flow/RunCredits.h"
#include "platform/DataDirectory.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Rigidbody.h"
#include "platform/TempDir.h"
#include "playfield/ObjectDestroyer.h"
#include "sound/AudioManager.h"

namespace {

namespace fs = std::filesystem;
using skyvolley::Bot;
using skyvolley::HeadlessRunner;
using skyvolley::UserModel;
using Json = nlohmann::ordered_json;

constexpr int kGames = 50;
constexpr std::uint64_t kSeed = 20261222;
constexpr double kLongestFairRound = 60.0;
#ifdef __EMSCRIPTEN__
constexpr int kKillEvery = 0;  // node starts no child process: every game plays through
#else
constexpr int kKillEvery = 5;
#endif

UserModel Record() {
    return skyvolley::DatabaseHelper::GetUserModel().value_or(
        skyvolley::DatabaseHelper::FirstLoginRecord());
}

int TotalGems(const UserModel& record) {
    return record.Gem1 + record.Gem2 + record.Gem3 + record.Gem4;
}

// Coins and gems as play credits them: the score component plays the coin sound for every coin
// it credits and the gem sound for every gem, right after writing the record.
struct Credits {
    int coins = 0;
    int gems = 0;
};

class CreditCounter {
  public:
    explicit CreditCounter(const skyvolley::AudioManager& audio) : audio_(audio) {}

    void Count() {
        credits_.coins = audio_.playCount("coinSound") - taken_.coins;
        credits_.gems = audio_.playCount("collectGemSound") - taken_.gems;
    }
    Credits Take() {
        Count();
        const Credits taken = credits_;
        taken_.coins += taken.coins;
        taken_.gems += taken.gems;
        credits_ = {};
        return taken;
    }

  private:
    const skyvolley::AudioManager& audio_;
    Credits taken_;  // credits already handed out by Take
    Credits credits_;
};

// What the balls still in the air were doing when a round ran too long, for the failure
// message.
std::string DescribeBallsInFlight(platform::Scene& scene, double roundSeconds) {
    std::ostringstream text;
    text << "after " << roundSeconds << " s of game time:";
    for (const char* tag : {"Bullet", "PlusBullet", "SkillBullet"}) {
        for (const platform::GameObject* ball : scene.FindGameObjectsWithTag(tag)) {
            const platform::Vector3 at = ball->position();
            text << ' ' << tag << " at (" << at.x << ", " << at.y << ")";
            if (const auto* body = ball->GetComponent<platform::Rigidbody>()) {
                text << " moving (" << body->velocity().x << ", " << body->velocity().y << ")";
            }
            text << ';';
        }
    }
    return text.str();
}

template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The coin and gem labels move with every coin and gem credited, and credits are written at
// once: after a kill the record is that of the moment of the kill less what the killed volley
// had credited, not of the round change the field goes back to. The skills' price or video tags
// (hidden in the closed panel) follow the coins too, laid out again whenever the panel opens or a
// coin lands, so a new launch shows them as first drawn until then.
void DropBalances(Json& state) {
    for (const char* label : {"tokenText", "gem1Text", "gem2Text", "gem3Text", "gem4Text"}) {
        state["ui"].erase(label);
    }
    state.erase("skills");
}

std::string RecordIn(const std::string& prefsReply) {
    return Json::parse(prefsReply)["prefs"].value("UserModel", "");
}

// The record a launch shows while the killed game is on offer: what the killed volley had
// credited is held back, for its replay to pay again (no more of a kind than there is).
Json RecordHeldBack(const std::string& record, const std::string& credits) {
    Json json = Json::parse(record);
    if (credits.empty()) {
        return json;
    }
    const Json counted = Json::parse(credits);
    Json& items = json["Items"][0];
    const auto holdBack = [&items](const std::string& balance, int amount) {
        const int held = items[balance].get<int>();
        items[balance] = held - std::clamp(amount, 0, std::max(held, 0));
    };
    holdBack("Coin", counted["coins"].get<int>());
    for (int kind = 1; kind <= 4; ++kind) {
        holdBack("Gem" + std::to_string(kind), counted["gems"][kind - 1].get<int>());
    }
    return json;
}

// A game killed in the middle of a volley: its state at the last round change, which the
// store holds, and the player record at the moment of the kill.
struct KilledGame {
    int round = 0;
    std::string atRoundChange;
    std::string recordAtKill;
    std::string creditsAtKill;  // what play had credited since the store
};

class BotSoakTest : public ::testing::Test {
  protected:
    BotSoakTest() {
        std::string error;
        content_ = skyvolley::GameContent::Load(SKYVOLLEY_ASSETS_DIR, error);
        EXPECT_TRUE(content_) << error;
    }

    // One launch of the game on the soak's saved data: it continues `killed` when a game was
    // killed before it, then the bot plays until `games` games (the continued one first)
    // have reached the end screen.
    void PlayLaunch(std::uint64_t seed, int games, const std::optional<KilledGame>& killed) {
        platform::Prefs::Open(data_.Path() / platform::kPreferenceFileName);
        {
            HeadlessRunner::Options options;
            options.seed = seed;
            HeadlessRunner runner(*content_, options);
            if (killed) {
                ContinueKilledGame(runner, *killed);
            }
            if (!HasFatalFailure()) {
                PlayGames(runner, games);
            }
        }
        platform::Prefs::Close();
    }

    // The game the next launch continues: started from the start screen of a game process of
    // its own, played by a script to `round`, shot again and killed `killAfter` seconds into
    // the volley.
    KilledGame KillMidGame(std::uint64_t seed, int round, double killAfter) {
        using test_support::Ask;
        using test_support::Ok;
        KilledGame killed;
        killed.round = round;
        test_support::GameProcess game(test_support::HeadlessArguments(data_.Path(), seed));
        EXPECT_TRUE(Ok(Ask(game, "tap StartButton")));
        Ask(game, "wait 1");
        for (int shot = 0; shot < round - 1; ++shot) {
            CloseServiceScreens(game);
            Ask(game, test_support::ShotCommand(shot));
            const Json change = Json::parse(Ask(game, "round"));
            if (change.value("result", "") != "round") {
                ADD_FAILURE() << "the scripted start was lost before round " << round << ": "
                              << change.dump();
                return killed;
            }
        }
        Ask(game, "wait 1");  // the field settles and the game is stored
        CloseServiceScreens(game);
        killed.atRoundChange = Ask(game, "state");
        EXPECT_TRUE(Json::parse(killed.atRoundChange).value("storedRun", false));
        Ask(game, test_support::ShotCommand(round));
        Ask(game, "wait " + std::to_string(killAfter));
        const std::string prefs = Ask(game, "prefs");
        killed.recordAtKill = RecordIn(prefs);
        killed.creditsAtKill =
            Json::parse(prefs)["prefs"].value(std::string(skyvolley::RunCredits::kKey), "");
        EXPECT_EQ(kill(game.Pid(), SIGKILL), 0);
        EXPECT_EQ(game.Wait(), std::nullopt) << "ended by the signal";
        return killed;
    }

    std::vector<Bot::GameResult> results_;
    std::vector<std::string> longRounds_;
    std::vector<int> continuedRounds_;  // the round each killed game was continued at

    // The ads and the rating card the game shows between games, closed as the bot closes them.
    static void CloseServiceScreens(test_support::GameProcess& game) {
        using test_support::Ask;
        for (int tries = 0; tries < 30; ++tries) {
            if (Json::parse(Ask(game, "service"))["screen"].is_null()) {
                return;
            }
            bool closed = false;
            for (const char* close : {"AdClose", "ServiceClose", "RateNotNow"}) {
                closed = closed || test_support::Ok(Ask(game, std::string("tap ") + close));
            }
            if (!closed) {
                Ask(game, "wait 1");  // an interstitial can be closed after 5 s
            }
        }
        ADD_FAILURE() << "a service screen stays over the game";
    }

    static std::string Ask(HeadlessRunner& runner, const std::string& line) {
        const std::optional<std::string> reply = runner.Execute(line);
        EXPECT_TRUE(reply.has_value()) << "no reply to '" << line << "'";
        return reply.value_or("{}");
    }

    // CONTINUE on the start screen lays the field of the last round change, and the player
    // record is the one the kill left, less what the killed volley had credited.
    void ContinueKilledGame(HeadlessRunner& runner, const KilledGame& killed) {
        SCOPED_TRACE("continuing the game killed after round " + std::to_string(killed.round));
        ASSERT_FALSE(killed.recordAtKill.empty());
        const Json offered = Json::parse(Ask(runner, "state"));
        ASSERT_TRUE(offered.value("storedRun", false));
        ASSERT_TRUE(offered["ui"]["continueButton"]["visible"].get<bool>());
        ASSERT_TRUE(test_support::Ok(Ask(runner, "tap ContinueButton")));
        Ask(runner, "wait 0.5");  // the finger that pressed CONTINUE is not a shot
        EXPECT_EQ(Json::parse(RecordIn(Ask(runner, "prefs"))),
                  RecordHeldBack(killed.recordAtKill, killed.creditsAtKill));
        Json continued = test_support::Comparable(Ask(runner, "state"));
        Json atRoundChange = test_support::Comparable(killed.atRoundChange);
        DropBalances(continued);
        DropBalances(atRoundChange);
        // An opened chest lingers for its coins' look; it is no longer part of the game.
        Json& objects = atRoundChange["objects"];
        for (auto object = objects.begin(); object != objects.end();) {
            object = object->value("taken", false) ? objects.erase(object) : object + 1;
        }
        const Json field = Json::diff(atRoundChange, continued);
        EXPECT_TRUE(field.empty()) << "the game differs from its last round change: " << field;
        continuedRounds_.push_back(killed.round);
    }

    void PlayGames(HeadlessRunner& runner, int games) {
        skyvolley::GameScene& game = runner.game();
        ASSERT_NE(game.audioManager, nullptr);
        ASSERT_TRUE(game.audioManager->soundIsOn);
        CreditCounter credits(*game.audioManager);
        Bot bot(game, games, HeadlessRunner::kFrameSeconds);

        UserModel recordAtGameEnd = Record();
        int watchedRound = -1;
        double watchedSince = 0.0;
        const long frameLimit = HeadlessRunner::kMaxFramesPerBotGame * games;
        long frames = 0;
        while (!bot.finished() && frames++ < frameLimit) {
            const std::size_t ended = bot.results().size();
            bot.BeforeFrame();
            if (bot.results().size() > ended) {
                // The end screen: what play credited since the last one must be in the record.
                const UserModel record = Record();
                const Credits credited = credits.Take();
                const Bot::GameResult& result = bot.results().back();
                SCOPED_TRACE("game " + std::to_string(results_.size() + bot.results().size()));
                // Buying a cannon rings the coin sound too; the bot's spending is its own.
                const int playCoins = credited.coins - result.cannonsBought;
                EXPECT_EQ(record.Coin - recordAtGameEnd.Coin, playCoins - result.coinsSpent);
                EXPECT_EQ(TotalGems(record) - TotalGems(recordAtGameEnd),
                          credited.gems - result.gemsSpent);
                EXPECT_EQ(result.coins, playCoins);
                EXPECT_EQ(static_cast<int>(record.HaveCannons.size()), result.cannonsOwned);
                EXPECT_EQ(result.gems[0] + result.gems[1] + result.gems[2] + result.gems[3],
                          credited.gems);
                recordAtGameEnd = record;
            }
            game.Frame(HeadlessRunner::kFrameSeconds);
            credits.Count();

            const int round = game.objectDestroyer->roundCounterer;
            const double now = game.scene().time().time();
            if (round != watchedRound || !bot.inGame()) {
                watchedRound = round;
                watchedSince = now;
            } else if (now - watchedSince > kLongestFairRound && watchedSince >= 0.0) {
                longRounds_.push_back(DescribeBallsInFlight(game.scene(), now - watchedSince));
                watchedSince = -1e9;  // one report per round
            }
        }
        ASSERT_TRUE(bot.finished())
            << "the bot got stuck after " << results_.size() + bot.results().size() << " games";
        results_.insert(results_.end(), bot.results().begin(), bot.results().end());
    }

    std::optional<skyvolley::GameContent> content_;
    test_support::TempDir data_{"skyvolley-soak"};
};

TEST_F(BotSoakTest, FiftyGamesEndCleanlyWithShortRoundsAndEveryCreditStoredThroughKills) {
    ASSERT_TRUE(content_);
    const auto started = std::chrono::steady_clock::now();
    std::optional<KilledGame> killed;
    for (int launch = 0; static_cast<int>(results_.size()) < kGames; ++launch) {
        // This launch plays the game it continues, if any, and the games after it up to the
        // next game to be killed, which the next launch continues.
        const int played = static_cast<int>(results_.size());
        const int firstNew = played + (killed ? 2 : 1);
        const int nextKilled =
            kKillEvery > 0 ? (firstNew + kKillEvery - 1) / kKillEvery * kKillEvery : kGames + 1;
        const int games = std::min(nextKilled - 1, kGames) - played;
        ASSERT_GT(games, 0);
        PlayLaunch(kSeed + static_cast<std::uint64_t>(launch), games, killed);
        ASSERT_FALSE(HasFatalFailure());
        if (nextKilled <= kGames) {
            const int kills = static_cast<int>(continuedRounds_.size());
            killed = KillMidGame(kSeed + 1000 + static_cast<std::uint64_t>(launch), 3 + kills % 4,
                                 0.2 + 0.4 * (kills % 3));
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    ASSERT_EQ(results_.size(), static_cast<std::size_t>(kGames));
    EXPECT_EQ(continuedRounds_.size(),
              static_cast<std::size_t>(kKillEvery > 0 ? kGames / kKillEvery : 0));

    std::vector<int> rounds;
    std::vector<int> scores;
    for (std::size_t game = 0; game < results_.size(); ++game) {
        const Bot::GameResult& result = results_[game];
        EXPECT_FALSE(result.abandoned);
        EXPECT_GE(result.rounds, 1);
        EXPECT_LE(result.longestRound, kLongestFairRound);
        for (const int gems : result.gems) {
            EXPECT_GE(gems, 0);
        }
        rounds.push_back(result.rounds);
        scores.push_back(result.score);
    }
    for (std::size_t kill = 0; kill < continuedRounds_.size(); ++kill) {
        // Played on from the round it was continued at, past the volley the kill cut short.
        const std::size_t game = (kill + 1) * kKillEvery - 1;
        EXPECT_GT(results_[game].rounds, continuedRounds_[kill]) << "game " << game + 1;
    }
    EXPECT_TRUE(longRounds_.empty())
        << longRounds_.size() << " rounds ran past " << kLongestFairRound << " s; the first "
        << longRounds_.front();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ soak     ] " << kGames << " games (" << continuedRounds_.size()
              << " killed and continued) in " << seconds << " s wall; rounds median "
              << Median(rounds) << " (" << *std::min_element(rounds.begin(), rounds.end()) << " to "
              << *std::max_element(rounds.begin(), rounds.end()) << "), score median "
              << Median(scores) << " (" << *std::min_element(scores.begin(), scores.end()) << " to "
              << *std::max_element(scores.begin(), scores.end()) << ")\n";
}

}  // namespace
