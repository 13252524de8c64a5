/*
 * Presses the menu buttons of a launched game scene and checks what the player and the log would
 * see: panels, sprites, sounds, stored settings and analytics events. Each test starts on a scene
 * that has run its first frame and has an empty event log. Tests call the controller's handlers
 * directly, or move a settings control whose listener calls them, and then run frames where a
 * result depends on game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GameSceneFixture.h"
#include "platform/PreferenceStore.h"
#include "platform/TempPrefs.h"

namespace skyvolley {
namespace {

using test_support::GameScene;

// The log is cleared after the launch, so events from the start steps do not appear in the
// expected lists.
class MenusTest : public ::testing::Test {
  protected:
    MenusTest() {
        launch.Launch();
        Analytics::Clear();
    }

    // The button must have an Image; the result is a copy, so it does not follow a later change of
    // sprite.
    std::string SpriteOf(platform::GameObject* button) const {
        return button->GetComponent<platform::Image>()->sprite;
    }

    // The order of these members matters: the store must exist before the scene is built on it,
    // and the reference below is bound through the finished scene.
    test_support::TempPrefs prefs;
    GameScene launch;
    GameManager& game = *launch.game;
};

TEST_F(MenusTest, PauseAndResumeGuardTheTouchFor015SecondsOfGameTime) {
    game.StartButton();
    launch.Run(1.1);
    Analytics::Clear();

    game.PauseButton();
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_EQ(launch.scene.time().timeScale(), 0.0f);
    EXPECT_TRUE(game.pausedPanel->activeSelf());
    EXPECT_FALSE(game.pauseButton->activeSelf());
    EXPECT_FALSE(launch.audio->musicPlaying());
    launch.scene.Frame(1.0f);  // paused: no game time passes
    EXPECT_TRUE(GameManager::gamePaused);

    game.ResumeButton();
    EXPECT_FLOAT_EQ(launch.scene.time().timeScale(), 1.4f);
    EXPECT_FALSE(game.pausedPanel->activeSelf());
    EXPECT_TRUE(launch.audio->musicPlaying());
    // At scale 1.4 a frame is about 0.0233 s of game time, so this runs six frames to 0.14 s, just
    // short of the 0.15 s guard. The next call adds two frames and reaches about 0.187 s, past it.
    launch.Run(0.13);
    EXPECT_TRUE(GameManager::gamePaused) << "the resume touch neither aims nor fires";
    launch.Run(0.03);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_EQ(launch.EventNames(),
              (std::vector<std::string>{"pause_basti", "pause_devam_et_basti"}));
}

TEST_F(MenusTest, AtMostOneInGamePanelIsOpen) {
    game.InGameMapButton();
    EXPECT_TRUE(game.inGameMapPanel->activeSelf());
    EXPECT_EQ(SpriteOf(game.inGameMapButton), "button.map.open");

    game.InGameSkillsButton();  // closes the map panel on the way
    EXPECT_TRUE(game.inGameSkillsPanel->activeSelf());
    EXPECT_FALSE(game.inGameMapPanel->activeSelf());
    EXPECT_EQ(SpriteOf(game.inGameSkillsButton), "button.skills.open");
    EXPECT_EQ(SpriteOf(game.inGameMapButton), "button.map");
    // The second map event comes from closing the map panel, which goes through the same button
    // handler, after the skill event is logged. The closing makes no sound, so only two sounds are
    // expected.
    EXPECT_EQ(launch.EventNames(), (std::vector<std::string>{"map_buton_basti", "skill_buton_basti",
                                                             "map_buton_basti"}));
    EXPECT_EQ(launch.audio->played(),
              (std::vector<std::string>{"mapPanelSound", "skillPanelOpenSound"}));

    Analytics::Clear();
    game.InGameMapButton();  // and the other way round
    EXPECT_FALSE(game.inGameSkillsPanel->activeSelf());
    EXPECT_EQ(launch.EventNames(),
              (std::vector<std::string>{"map_buton_basti", "skill_buton_basti"}));
}

TEST_F(MenusTest, PausingClosesTheOpenPanelAndItsGuardOutlastsThePause) {
    game.StartButton();
    // Set by hand to stand for a finger held on the field; opening the panel has to drop it.
    launch.control->touching = true;
    game.InGameSkillsButton();
    EXPECT_FALSE(launch.control->touching);
    Analytics::Clear();

    game.PauseButton();
    EXPECT_FALSE(game.inGameSkillsPanel->activeSelf());
    // The order shows that the panel is closed before the pause is logged.
    EXPECT_EQ(launch.EventNames(), (std::vector<std::string>{"skill_buton_basti", "pause_basti"}));
    EXPECT_TRUE(GameManager::skillButtonPressed);
    // Two seconds of real time are far longer than the guard, but the time scale is 0, so none of
    // it counts.
    launch.scene.Frame(2.0f);
    EXPECT_TRUE(GameManager::skillButtonPressed) << "the 0.15 s wait runs in game time";

    game.ResumeButton();
    launch.Run(0.16);
    EXPECT_FALSE(GameManager::skillButtonPressed);
}

TEST_F(MenusTest, TheSoundButtonClicksOnlyWhenTurningSoundOff) {
    game.AudioButton();
    // The stored value is inverted: 1 means sound off and 0 means sound on.
    EXPECT_EQ(platform::Prefs::GetInt("Audio"), 1);
    EXPECT_FALSE(launch.audio->soundIsOn);
    EXPECT_FALSE(launch.audio->musicPlaying());
    EXPECT_EQ(launch.audio->played(), std::vector<std::string>{"buttonClickSound"});

    launch.audio->ClearPlayed();
    game.AudioButton();
    EXPECT_EQ(platform::Prefs::GetInt("Audio"), 0);
    EXPECT_TRUE(launch.audio->soundIsOn);
    EXPECT_TRUE(launch.audio->musicPlaying());
    EXPECT_TRUE(launch.audio->played().empty());
}

TEST_F(MenusTest, StoredSoundOffAppliesAtTheNextLaunch) {
    // Stored before the second scene is built, which reads the same preferences when it starts.
    platform::Prefs::SetInt("Audio", 7);  // any value but 0 means off
    GameScene next;
    next.Launch();
    EXPECT_FALSE(next.audio->soundIsOn);
    EXPECT_FALSE(next.audio->musicPlaying());
}

TEST_F(MenusTest, SettingsShowTheRecordAndStoreEachChange) {
    // This is a copy, so the changes take effect only through SetUserModel. The record exists
    // already because the launch has run the controller's start step.
    UserModel record = *DatabaseHelper::GetUserModel();
    record.SoundMusic = 0.3f;
    record.SoundEffect = 0.5f;
    record.EffectsOpen = true;
    record.Background3d = true;
    record.AutoSpeedButtonClick = true;
    DatabaseHelper::SetUserModel(record);

    game.SettingsPanelActivation();
    EXPECT_TRUE(game.settingsPanel->activeSelf());
    EXPECT_FALSE(game.startPanel->activeSelf());
    EXPECT_FLOAT_EQ(launch.musicSlider->value(), 3.0f);
    EXPECT_FLOAT_EQ(launch.effectSlider->value(), 5.0f);
    EXPECT_TRUE(launch.effectsToggle->isOn());
    EXPECT_TRUE(launch.skyToggle->isOn());
    EXPECT_TRUE(launch.speedToggle->isOn());
    // Moving the controls can itself call their listeners. Comparing the whole record catches a
    // half-loaded set of controls being written back.
    EXPECT_EQ(*DatabaseHelper::GetUserModel(), record) << "loading the controls stores nothing";

    // The slider's 7 out of 10 is stored as 0.7 and reaches the playing music without leaving the
    // panel.
    launch.musicSlider->SetValue(7.0f);
    EXPECT_FLOAT_EQ(DatabaseHelper::GetUserModel()->SoundMusic, 0.7f);
    EXPECT_FLOAT_EQ(launch.audio->musicVolume(), 0.7f);

    launch.audio->ClearPlayed();
    launch.effectSlider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(DatabaseHelper::GetUserModel()->SoundEffect, 0.2f);
    EXPECT_FLOAT_EQ(launch.audio->effectVolume(), 0.2f);
    EXPECT_EQ(launch.audio->played(), std::vector<std::string>{"buttonClickSound"});

    launch.effectsToggle->SetIsOn(false);
    EXPECT_FALSE(game.laserEffect->activeSelf()) << "effects off hides the laser at once";
    const UserModel stored = *DatabaseHelper::GetUserModel();
    EXPECT_FALSE(stored.EffectsOpen);
    // The toggles share one handler, so these checks make sure that changing one keeps the stored
    // values of the other two.
    EXPECT_TRUE(stored.Background3d);
    EXPECT_TRUE(stored.AutoSpeedButtonClick);

    game.SettingsBackButton();
    EXPECT_TRUE(game.startPanel->activeSelf());
    EXPECT_FALSE(game.settingsPanel->activeSelf());
    EXPECT_EQ(Analytics::Logged().back().name, "ayarlara_girildi");
}

TEST_F(MenusTest, SidePanelsOfTheStartScreen) {
    game.SkinsButton();
    EXPECT_TRUE(game.cannonsPanel->activeSelf());
    EXPECT_FALSE(game.startPanel->activeSelf());
    ASSERT_EQ(Analytics::Logged().size(), 1u);
    EXPECT_EQ(Analytics::Logged()[0].name, "topculara_giren");
    EXPECT_EQ(Analytics::Logged()[0].parameter, "topculara_giren");
    EXPECT_EQ(Analytics::Logged()[0].value, 1);

    // The gem exchange and the cannon panel replace each other, so going either way must hide the
    // one that was open.
    game.ShopPanelActivation();
    EXPECT_TRUE(game.shopPanel->activeSelf());
    EXPECT_FALSE(game.cannonsPanel->activeSelf());
    game.SkinsButton();  // back from the gem exchange to the cannons
    EXPECT_FALSE(game.shopPanel->activeSelf());
    EXPECT_TRUE(game.cannonsPanel->activeSelf());

    game.SkinsBackButton();
    EXPECT_TRUE(game.startPanel->activeSelf());
    EXPECT_FALSE(game.cannonsPanel->activeSelf());
}

TEST_F(MenusTest, CallAdmobAdsShowsALoadedInterstitialUnlessNoAds) {
    game.StartButton();
    launch.scene.Frame(GameScene::kFrame);  // the interstitial loads
    // The ad is already loaded at this point, so the count of 0 is due to the flag alone. The same
    // ad is then shown once the flag is cleared.
    game.noAds = true;
    game.CallAdmobAds();
    EXPECT_EQ(launch.services.ads().shows(), 0);
    game.noAds = false;
    game.CallAdmobAds();
    EXPECT_EQ(launch.services.ads().shows(), 1);
}

}  // namespace
}  // namespace skyvolley
