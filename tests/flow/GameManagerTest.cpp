/*
 * Plays game sessions on a GameScene, which ties a GameManager to its spawner, control, score,
 * audio, ads and services, and checks panels, preferences and analytics events after each step. A
 * test builds the scene, calls Launch and then presses buttons by calling the manager's methods,
 * while Run lets game time pass for delayed calls. The preferences belong to the test fixture and
 * outlive a GameScene, so one test can launch several times. Values that a launch should find are
 * stored before it.
 */
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "flow/DatabaseHelper.h"
#include "flow/GameSceneFixture.h"
#include "platform/PreferenceStore.h"
#include "platform/TempPrefs.h"
#include "playfield/Obstacle.h"

namespace skyvolley {
namespace {

using test_support::GameScene;

constexpr std::string_view kFirstLoginText =
    R"({"Items":[{"Coin":50,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":1,)"
    R"("HaveCannons":[1],"SoundMusic":1.0,"SoundEffect":1.0,"EffectsOpen":true,)"
    R"("AutoSpeedButtonClick":false,"Background3d":false}]})";

class GameManagerTest : public ::testing::Test {
  protected:
    test_support::TempPrefs prefs;
};

TEST_F(GameManagerTest, FirstLaunchShowsTheStartScreenAndCountsTheSession) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;

    EXPECT_EQ(platform::Prefs::GetString("UserModel"), kFirstLoginText);
    EXPECT_EQ(platform::Prefs::GetInt("SessionCount"), 1);
    EXPECT_EQ(platform::Prefs::GetInt("PlayCount"), 0);
    EXPECT_FALSE(platform::Prefs::HasKey("HighScore")) << "a score of 0 is no new high score";
    EXPECT_FLOAT_EQ(launch.scene.time().timeScale(), 1.4f);

    EXPECT_TRUE(game.startPanel->activeSelf());
    for (platform::GameObject* hidden :
         {game.endPanel.get(), game.cannonsPanel.get(), game.shopPanel.get(),
          game.pausedPanel.get(), game.settingsPanel.get(), game.pauseButton.get(),
          game.inGameSkillsButton.get(), game.inGameMapButton.get()}) {
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    // The revive offer stands from the start and goes away once it has been used in a game.
    EXPECT_TRUE(game.reviveButton->activeSelf());
    // On the start screen the control is off, and the best score is shown in place of the running
    // one.
    EXPECT_FALSE(launch.control->enabled());
    EXPECT_FALSE(game.scoreText->enabled());
    EXPECT_TRUE(game.highScoreText->enabled());
    EXPECT_EQ(game.highScoreText->text, "0");
    EXPECT_EQ(game.endHighScoreText->text, "Best: 0");
    EXPECT_TRUE(launch.audio->soundIsOn);
    EXPECT_TRUE(launch.audio->musicPlaying());
    EXPECT_TRUE(game.laserEffect->activeSelf());
    // The index is -1 at program start, so 0 shows that the launch has already chosen a map.
    EXPECT_EQ(MapManager::currentActiveStepIndex, 0) << "the map for score 0";
    EXPECT_FALSE(game.gameStart);
}

TEST_F(GameManagerTest, StartButtonStartsTheFirstGame) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;
    game.StartButton();

    EXPECT_EQ(platform::Prefs::GetInt("PlayCount"), 1);
    // 0.58 belongs to a play count of 1, while a count of 0 would give 0.47. The count therefore
    // has to go up before the difficulty is chosen.
    EXPECT_FLOAT_EQ(launch.spawner->difficultLevel, 0.58f);
    EXPECT_TRUE(game.gameStart);
    EXPECT_FALSE(game.startPanel->activeSelf());
    EXPECT_TRUE(game.pauseButton->activeSelf());
    EXPECT_TRUE(game.scoreText->enabled());
    EXPECT_EQ(game.bestScoreText->text, "Best: 0");
    EXPECT_TRUE(launch.control->enabled());
    EXPECT_EQ(game.gameObjectPool->children().size(), 2u) << "the first row";
    EXPECT_TRUE(launch.tutorial->tutSwipe->activeSelf()) << "the swipe tutorial of game 1";
    ASSERT_TRUE(launch.ads->interstitialView) << "an interstitial is asked for";
    ASSERT_FALSE(Analytics::Logged().empty());
    const AnalyticsEvent& started = Analytics::Logged().back();
    EXPECT_EQ(started.name, "oyunu_baslatti");
    EXPECT_EQ(started.parameter, "OynamaSayisi");
    EXPECT_EQ(started.value, 1);
    const std::vector<std::string>& played = launch.audio->played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], "buttonClickSound");
    // Either of two hero lines may follow the click, so both are accepted.
    EXPECT_TRUE(played[1] == "heroDestroyThemVoice" || played[1] == "heroAttackVoice") << played[1];

    // The first round change comes one second of game time later.
    launch.Run(0.95);
    // The two runs straddle the one second mark: no round change at 0.95 s, the first one by 1.05
    // s.
    EXPECT_EQ(launch.catcher->roundCounterer, 0);
    launch.Run(0.1);
    EXPECT_EQ(launch.catcher->roundCounterer, 1);
    EXPECT_EQ(Analytics::Logged().back().name, "yeni_round");
}

TEST_F(GameManagerTest, TheTutorialPlaysOnlyInTheFirstGame) {
    // StartButton raises the stored 1 to 2, which makes this the second game.
    platform::Prefs::SetInt("PlayCount", 1);
    GameScene launch;
    launch.Launch();
    launch.game->StartButton();
    EXPECT_EQ(platform::Prefs::GetInt("PlayCount"), 2);
    EXPECT_FALSE(launch.tutorial->tutSwipe->activeSelf());
    EXPECT_EQ(Analytics::Logged().back().value, 2);
}

TEST_F(GameManagerTest, SpawnerDifficultyFollowsThePlayCount) {
    GameScene launch;
    launch.Launch();
    struct Case {
        int plays;
        float level;
    };
    // The counts sit on both sides of each step, for example 2 and 3 for the change from 0.58 to
    // 0.53, and 15 and 16 for the one from 0.48 to 0.47. Zero and negative counts get the same
    // 0.47 as very large ones.
    for (const Case c :
         {Case{1, 0.58f}, Case{2, 0.58f}, Case{3, 0.53f}, Case{4, 0.53f}, Case{5, 0.5f},
          Case{6, 0.5f}, Case{7, 0.49f}, Case{10, 0.49f}, Case{11, 0.48f}, Case{15, 0.48f},
          Case{16, 0.47f}, Case{500, 0.47f}, Case{0, 0.47f}, Case{-3, 0.47f}}) {
        platform::Prefs::SetInt("PlayCount", c.plays);
        // Called directly so that the count is used as stored; StartButton would raise it first.
        launch.game->ArrangeSpawnerFrequencies();
        EXPECT_EQ(launch.spawner->difficultLevel, c.level) << c.plays;
    }
}

TEST_F(GameManagerTest, HighScoreIsStoredAndReportedOnlyWhenBeaten) {
    platform::Prefs::SetInt("HighScore", 500);
    GameScene launch;
    // Signing in comes before Launch, because the stored 500 is reported during the launch.
    launch.SignIn();
    launch.Launch();
    GameManager& game = *launch.game;
    const platform::LocalGameService& service = launch.services.gameService();
    ASSERT_EQ(service.scoreReports(), 1) << "reported at start";
    EXPECT_EQ(service.Leaderboard({}).front().score, 500);

    launch.score->score = 500;
    game.HighScoreCheck();
    EXPECT_EQ(service.scoreReports(), 1) << "an equal score changes nothing";

    launch.score->score = 12345;
    game.HighScoreCheck();
    EXPECT_EQ(platform::Prefs::GetInt("HighScore"), 12345);
    EXPECT_EQ(service.scoreReports(), 2);
    EXPECT_EQ(service.Leaderboard({}).front().score, 12345);
    // The two labels format the same score differently: 12345 is shortened to 12.3K here and
    // written in full for the end panel.
    EXPECT_EQ(game.highScoreText->text, "12.3K");
    EXPECT_EQ(game.endHighScoreText->text, "Best: 12345");

    game.StartButton();
    EXPECT_EQ(game.bestScoreText->text, "Best: 12.3K");
}

TEST_F(GameManagerTest, ReviveWithoutAVideoOnlyLogsAndWithOneWorksOncePerGame) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;
    game.StartButton();
    // A text that does not match the actual score shows that the end panel copies this label as it
    // stands, comma included, and does not format the score anew.
    game.scoreText->text = "1,234";
    game.EndPanelActivation();
    EXPECT_TRUE(game.gameIsOver);
    EXPECT_TRUE(game.endPanel->activeSelf());
    EXPECT_EQ(game.endScoreText->text, "1,234");
    EXPECT_FALSE(launch.control->enabled());

    ASSERT_FALSE(launch.ads->rewardBasedVideoAd.IsLoaded()) << "still loading";
    // Emptied so that the names read below are only those that Revive adds.
    Analytics::Clear();
    game.Revive();
    EXPECT_EQ(launch.EventNames(), std::vector<std::string>{"izle_devamet_basti"});
    EXPECT_TRUE(game.gameIsOver);
    EXPECT_TRUE(game.endPanel->activeSelf());
    EXPECT_TRUE(game.reviveButton->activeSelf());

    launch.scene.Frame(GameScene::kFrame);  // the revive video loads
    ASSERT_TRUE(launch.ads->rewardBasedVideoAd.IsLoaded());
    game.Revive();
    EXPECT_FALSE(game.gameIsOver);
    EXPECT_FALSE(game.endPanel->activeSelf());
    EXPECT_FALSE(game.reviveButton->activeSelf());
    EXPECT_TRUE(game.pauseButton->activeSelf());
    EXPECT_TRUE(launch.control->enabled());
    // Two presses but one show: the press without a loaded video never reached the ad service.
    EXPECT_EQ(launch.services.ads().shows(), 1);

    game.EndPanelActivation();  // lost again in the same game: no second revive
    EXPECT_FALSE(game.reviveButton->activeSelf());
    game.RestartButton();
    // Restarting ends the game in which the revive was used, so the offer is back for the next
    // one.
    EXPECT_TRUE(game.reviveButton->activeSelf());
    EXPECT_TRUE(game.startPanel->activeSelf());
    EXPECT_EQ(Analytics::Logged().back().name, "yeniden_oynandi");
}

TEST_F(GameManagerTest, RestartClearsThePlayField) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;
    game.StartButton();
    launch.Run(0.5);  // the first round change is still to come
    launch.score->score = 40;
    launch.control->countOfBalls = 5;
    game.EndPanelActivation();
    game.RestartButton();
    // The pending round change has to be cancelled, since the extra second run below would carry
    // the clock past its due time and raise roundCounterer.
    EXPECT_FALSE(launch.catcher->IsInvoking("NextRound"));
    launch.Run(1.0);

    EXPECT_TRUE(game.gameObjectPool->children().empty());
    EXPECT_EQ(launch.score->score, 0);
    EXPECT_EQ(launch.control->countOfBalls, 1);
    EXPECT_EQ(launch.catcher->roundCounterer, 0) << "the cancelled round change never came";
    EXPECT_FALSE(game.gameIsOver);
    EXPECT_FALSE(game.gameStart);
    // The score itself is already 0 here, so the 40 must have been saved as the high score before
    // it was cleared.
    EXPECT_EQ(platform::Prefs::GetInt("HighScore"), 40);
}

TEST_F(GameManagerTest, HomeFromPauseRestoresTheTimeScaleAndStopsTheSky) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;
    // The launch has stored a first login record, so there is one to dereference. The changed copy
    // is saved before StartButton, which hides the flat background when Background3d is set.
    UserModel record = *DatabaseHelper::GetUserModel();
    record.Background3d = true;
    DatabaseHelper::SetUserModel(record);
    game.StartButton();
    EXPECT_FALSE(game.gameBackgroundImage->activeSelf()) << "the sky shows through";
    launch.Run(0.5);
    // The sky angle is twice the game clock itself, so the time before the start button counts
    // too.
    EXPECT_FLOAT_EQ(game.skyRotation, 2.0f * static_cast<float>(launch.scene.time().time()));

    game.PauseButton();
    EXPECT_EQ(launch.scene.time().timeScale(), 0.0f);
    game.HomeButton();
    // Pausing set the scale to 0. Going home has to bring back 1.4, or game time would stand still
    // in the next game.
    EXPECT_FLOAT_EQ(launch.scene.time().timeScale(), 1.4f);
    EXPECT_TRUE(game.startPanel->activeSelf());
    EXPECT_FALSE(game.pausedPanel->activeSelf());
    EXPECT_TRUE(game.gameBackgroundImage->activeSelf());
    EXPECT_TRUE(GameManager::gamePaused) << "stays until the next start button";
    EXPECT_EQ(Analytics::Logged().back().name, "pause_home_basti");

    const float sky = game.skyRotation;
    launch.Run(0.5);
    // The clock runs again after going home, so an unchanged angle shows that the sky itself was
    // stopped.
    EXPECT_EQ(game.skyRotation, sky);
    game.StartButton();
    EXPECT_FALSE(GameManager::gamePaused);
}

TEST_F(GameManagerTest, TheTenthLaunchStartsTheReviewFlow) {
    // The launches share one preference store, so SessionCount climbs by one each time. Going on
    // to 11 shows that the prompt comes at exactly 10 and not from 10 on.
    for (int launchNumber = 1; launchNumber <= 11; ++launchNumber) {
        GameScene launch;
        launch.Launch();
        EXPECT_EQ(launch.CountNamed("InAppRewiewManager"), launchNumber == 10 ? 1u : 0u)
            << "launch " << launchNumber;
    }
}

// A scene without the review template is a wiring fault: the tenth launch stops naming it
// rather than skipping the prompt.
TEST_F(GameManagerTest, WithoutAReviewTemplateTheTenthLaunchStopsNamingIt) {
    // Nine counted sessions make the next launch the tenth.
    platform::Prefs::SetInt("SessionCount", 9);
    // The callback changes the wiring before Launch, and an empty Template counts as a field that
    // was never set.
    GameScene launch([](GameScene& s) { s.game->inAppRewiewManager = platform::Template{}; });
    try {
        launch.Launch();
        FAIL() << "the missing template went unnoticed";
    } catch (const std::logic_error& unset) {
        EXPECT_STREQ(unset.what(), "GameManager.inAppRewiewManager is used but was never set");
    }
}

TEST_F(GameManagerTest, SettingsSwitchesWorkOnAFirstLaunch) {
    // Stored beforehand so that its absence after the launch proves the deletion.
    platform::Prefs::SetInt("HighScore", 900);
    GameScene launch([](GameScene& s) {
        s.game->deletePrefData = true;
        s.game->addAllCannons = true;
    });
    launch.Launch();
    std::vector<int> all(16);
    std::iota(all.begin(), all.end(), 1);
    // Clearing old data must not take this launch's own results with it: cannons 1 to 16 and the
    // session count of 1 are both present afterwards.
    EXPECT_EQ(DatabaseHelper::GetUserModel()->HaveCannons, all);
    EXPECT_FALSE(platform::Prefs::HasKey("HighScore"));
    EXPECT_EQ(platform::Prefs::GetInt("SessionCount"), 1);
}

// Blocks sit on the child of their root; only the child carries the block component.
platform::GameObject& AddBlock(GameScene& launch, platform::GameObject& parent, float y) {
    platform::GameObject& root = launch.scene.CreateObject("Block", &parent);
    // Only the root is moved; the body is created without an offset and so sits at the same
    // height.
    root.SetPosition({0.0f, y, 0.0f});
    platform::GameObject& body = launch.scene.CreateObject("BlockBody", &root);
    body.AddComponent<Obstacle>().SetEnabled(false);  // its own start is not under test
    return body;
}

TEST_F(GameManagerTest, BlocksCountAsOnScreenFromMinusSixUp) {
    GameScene launch;
    launch.Launch();
    GameManager& game = *launch.game;
    platform::GameObject& pool = *game.gameObjectPool;
    EXPECT_FALSE(game.CheckScreenHasObtackle());
    EXPECT_TRUE(game.GetInScreenObtackles().empty());

    // -6.01 lies just below the limit and -6.0 exactly on it, so the limit itself counts as on
    // screen.
    AddBlock(launch, pool, -6.01f);
    EXPECT_FALSE(game.CheckScreenHasObtackle());
    platform::GameObject& edge = AddBlock(launch, pool, -6.0f);
    // Row adds a level between the pool and the block, so the search has to go down the hierarchy
    // and not stop at the pool's direct children.
    platform::GameObject& row = launch.scene.CreateObject("Row", &pool);
    platform::GameObject& nested = AddBlock(launch, row, 3.0f);
    // The root is switched off and not the body, so the body's own flag is still on. The block has
    // to be left out because of its parent.
    AddBlock(launch, pool, 5.0f).parent()->SetActive(false);

    const std::vector<Obstacle*> onScreen = game.GetInScreenObtackles();
    ASSERT_EQ(onScreen.size(), 2u);
    // The result follows the order of the hierarchy: the edge block was added to the pool before
    // Row.
    EXPECT_EQ(onScreen[0], edge.GetComponent<Obstacle>());
    EXPECT_EQ(onScreen[1], nested.GetComponent<Obstacle>());
    EXPECT_TRUE(game.CheckScreenHasObtackle());
}

}  // namespace
}  // namespace skyvolley
