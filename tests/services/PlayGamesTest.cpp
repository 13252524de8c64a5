#include "services/PlayGames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GameSceneFixture.h"
#include "platform/TempPrefs.h"
#include "services/Analytics.h"

namespace skyvolley {
namespace {

using test_support::GameScene;

class PlayGamesTest : public ::testing::Test {
  protected:
    // Runs as many frames as the service needs to answer a sign-in request. Fewer would leave the
    // request open.
    static void DeliverSignIn(GameScene& launch) {
        for (int frame = 0; frame < platform::LocalGameService::kSignInDeliveries; ++frame) {
            launch.scene.Frame(GameScene::kFrame);
        }
    }

    test_support::TempPrefs prefs;
};

TEST_F(PlayGamesTest, SignInCompletesFramesAfterTheStartReportWhichReachesNothing) {
    // Stored before the launch, so that the report made at the start has a score to send.
    platform::Prefs::SetInt("HighScore", 5000);
    GameScene launch;
    launch.Launch();
    const platform::LocalGameService& service = launch.services.gameService();
    EXPECT_FALSE(service.IsSignedIn()) << "asked in the first frame, answered later";
    EXPECT_EQ(service.scoreReports(), 0) << "the stored high score went out signed out";
    DeliverSignIn(launch);

    EXPECT_TRUE(service.IsSignedIn());
    EXPECT_EQ(launch.EventNames().back(), "play_games_success");
    // Looked at after signing in, so a report held back until then would show up here.
    EXPECT_TRUE(service.Leaderboard({}).empty()) << "dropped, not queued";
    EXPECT_EQ(service.PlayerName(), "tester");
}

TEST_F(PlayGamesTest, ASecondStartSignsInAgainWithoutInitialisingTheClientAgain) {
    GameScene launch;
    launch.Launch();
    DeliverSignIn(launch);
    PlayGames& again = launch.scene.CreateObject("PlayGames2").AddComponent<PlayGames>();
    // The client is set before the next frame runs, since the component starts without one.
    again.client = &launch.services.gameService();
    DeliverSignIn(launch);
    // A second batch of frames leaves room for the new component's start as well as its answer.
    DeliverSignIn(launch);

    EXPECT_EQ(launch.services.gameService().initializations(), 1);
    const std::vector<std::string> names = launch.EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "play_games_success"), 2);
}

TEST_F(PlayGamesTest, SignedOutNothingIsReportedOrShown) {
    GameScene launch;
    // Has to be set before the launch, because the request goes out in the first frame.
    launch.services.gameService().SetSignInFails(true);
    launch.Launch();
    DeliverSignIn(launch);
    ASSERT_FALSE(launch.services.gameService().IsSignedIn());
    EXPECT_EQ(launch.EventNames().back(), "play_games_failed");

    launch.playGames->AddScoreToLeaderboard(400000);
    launch.playGames->UnlockAchievement("achievement_score_1000");
    launch.playGames->ShowLeaderboard();
    launch.playGames->ShowAchievements();
    EXPECT_EQ(launch.services.gameService().scoreReports(), 0);
    EXPECT_TRUE(launch.services.gameService().Unlocked().empty());
    EXPECT_FALSE(launch.services.screens().showing());
}

// Every report unlocks each achievement whose threshold it reaches, and only those.
TEST_F(PlayGamesTest, AScoreUnlocksTheAchievementsAtOrBelowIt) {
    struct Case {
        int score;
        std::size_t unlocked;
        const char* highest;
    };
    // The pairs 999 and 1000, and 299999 and 300000, sit on either side of a threshold and show
    // that reaching it exactly is enough. Past the last threshold the count stays at 10.
    const std::vector<Case> cases{
        {999, 0, ""},
        {1000, 1, "achievement_score_1000"},
        {35000, 5, "achievement_score_35000"},
        {299999, 9, "achievement_score_220000"},
        {300000, 10, "achievement_score_300000"},
        {2000000, 10, "achievement_score_300000"},
    };
    for (const Case& c : cases) {
        GameScene launch;
        // Signing in comes before the launch, so the report is accepted without waiting for an
        // answer.
        launch.SignIn();
        launch.Launch();
        launch.playGames->AddScoreToLeaderboard(c.score);
        const auto unlocked = launch.services.gameService().Unlocked();
        EXPECT_EQ(unlocked.size(), c.unlocked) << c.score;
        if (!unlocked.empty()) {
            // Relies on the last unlocked entry being the one with the highest threshold reached.
            // It is skipped when nothing was unlocked, as with 999.
            EXPECT_EQ(unlocked.back().id, c.highest) << c.score;
        }
        EXPECT_EQ(launch.services.gameService().Leaderboard({}).front().score, c.score);
    }
}

}  // namespace
}  // namespace skyvolley
