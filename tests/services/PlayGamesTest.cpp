#include "services/PlayGames.h"

#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "services/Analytics.h"

namespace skyvolley {
namespace {

class PlayGamesTest : public ::testing::Test {
  protected:
    PlayGamesTest() { Analytics::Clear(); }
    test_support::TempPrefs prefs;
    platform::Scene scene;
    PlayGames& games = scene.CreateObject("PlayGames").AddComponent<PlayGames>();
};

TEST_F(PlayGamesTest, SignedOutReportsNothing) {
    scene.Frame(1 / 60.0f);
    scene.Frame(1 / 60.0f);
    games.AddScoreToLeaderboard(400000);
    games.ShowLeaderboard();
    EXPECT_TRUE(games.reportedScores().empty());
    EXPECT_TRUE(games.unlockedAchievements().empty());
    ASSERT_EQ(Analytics::Logged().size(), 1u);
    EXPECT_EQ(Analytics::Logged()[0].name, "play_games_failed");
}

TEST_F(PlayGamesTest, AReportInTheStartFrameComesBeforeTheSignInCompletes) {
    games.signInSucceeds = true;
    scene.RunPendingStarts();
    games.AddScoreToLeaderboard(5000);
    EXPECT_TRUE(games.reportedScores().empty());
    scene.Frame(1 / 60.0f);
    EXPECT_TRUE(games.signedIn);
    EXPECT_EQ(Analytics::Logged().back().name, "play_games_success");
}

TEST_F(PlayGamesTest, ScoresUnlockEveryAchievementAtOrBelowThem) {
    games.signedIn = true;
    struct Case {
        int score;
        std::size_t unlocked;
    };
    for (const Case c : {Case{999, 0}, Case{1000, 1}, Case{35000, 5}, Case{299999, 9},
                         Case{300000, 10}, Case{2000000, 10}}) {
        const std::size_t before = games.unlockedAchievements().size();
        games.AddScoreToLeaderboard(c.score);
        EXPECT_EQ(games.unlockedAchievements().size() - before, c.unlocked) << c.score;
        EXPECT_EQ(games.reportedScores().back(), c.score);
    }
    EXPECT_EQ(games.unlockedAchievements().back(), "achievement_score_300000");
}

}  // namespace
}  // namespace skyvolley
