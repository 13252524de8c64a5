// The bot plays fifty seeded games from the start screen to the end screen, the way a player
// would, buying cannons and paying for skills as it goes, and the game must hold up: no crash,
// no round that never ends, and every coin and gem that play credits or the bot spends shows
// in the player record.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "flow/DatabaseHelper.h"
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

constexpr int kGames = 50;
constexpr std::uint64_t kSeed = 20261222;
constexpr double kLongestFairRound = 60.0;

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

TEST(BotSoakTest, FiftyGamesEndCleanlyWithShortRoundsAndEveryCreditStored) {
    std::string error;
    const auto content = skyvolley::GameContent::Load(SKYVOLLEY_ASSETS_DIR, error);
    ASSERT_TRUE(content) << error;
    test_support::TempDir data("skyvolley-soak");
    platform::Prefs::Open(data.Path() / platform::kPreferenceFileName);
    const auto started = std::chrono::steady_clock::now();
    {
        HeadlessRunner::Options options;
        options.seed = kSeed;
        HeadlessRunner runner(*content, options);
        skyvolley::GameScene& game = runner.game();
        ASSERT_NE(game.audioManager, nullptr);
        ASSERT_TRUE(game.audioManager->soundIsOn);
        CreditCounter credits(*game.audioManager);
        Bot bot(game, kGames, HeadlessRunner::kFrameSeconds);

        UserModel recordAtGameEnd = Record();
        int watchedRound = -1;
        double watchedSince = 0.0;
        std::vector<std::string> longRounds;
        const long frameLimit = HeadlessRunner::kMaxFramesPerBotGame * kGames;
        long frames = 0;
        while (!bot.finished() && frames++ < frameLimit) {
            const std::size_t ended = bot.results().size();
            bot.BeforeFrame();
            if (bot.results().size() > ended) {
                // The end screen: what play credited since the last one must be in the record.
                const UserModel record = Record();
                const Credits credited = credits.Take();
                const Bot::GameResult& result = bot.results().back();
                SCOPED_TRACE("game " + std::to_string(bot.results().size()));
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
                longRounds.push_back(DescribeBallsInFlight(game.scene(), now - watchedSince));
                watchedSince = -1e9;  // one report per round
            }
        }
        ASSERT_TRUE(bot.finished())
            << "the bot got stuck after " << bot.results().size() << " games";
        ASSERT_EQ(bot.results().size(), static_cast<std::size_t>(kGames));

        std::vector<int> rounds;
        std::vector<int> scores;
        for (const Bot::GameResult& result : bot.results()) {
            EXPECT_FALSE(result.abandoned);
            EXPECT_GE(result.rounds, 1);
            EXPECT_LE(result.longestRound, kLongestFairRound);
            for (const int gems : result.gems) {
                EXPECT_GE(gems, 0);
            }
            rounds.push_back(result.rounds);
            scores.push_back(result.score);
        }
        EXPECT_TRUE(longRounds.empty())
            << longRounds.size() << " rounds ran past " << kLongestFairRound << " s; the first "
            << longRounds.front();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << "[ soak     ] " << kGames << " games in " << seconds << " s wall, "
                  << game.scene().time().time() << " s game time; rounds median " << Median(rounds)
                  << " (" << *std::min_element(rounds.begin(), rounds.end()) << " to "
                  << *std::max_element(rounds.begin(), rounds.end()) << "), score median "
                  << Median(scores) << " (" << *std::min_element(scores.begin(), scores.end())
                  << " to " << *std::max_element(scores.begin(), scores.end()) << ")\n";
    }
    platform::Prefs::Close();
}

}  // namespace
