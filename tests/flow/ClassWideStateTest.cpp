/*
 * Dirties static fields of several classes, calls ResetClassWideState once and checks that they
 * hold their start values again. These fields live as long as the process, so a value left by one
 * scene or test would otherwise reach the next. A new class-wide field needs a line in both
 * halves: a changed value before the reset and an expectation after it.
 */
#include "flow/ClassWideState.h"

#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/Time.h"
#include "platform/services/LocalGameService.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"

namespace skyvolley {
namespace {

// What a played game leaves behind in the class-wide fields is gone for the next scene.
TEST(ClassWideStateTest, EveryFieldIsBackAtItsProgramStartValue) {
    const platform::Time clock;
    // Each value set here differs from the one expected below, so a field that the reset skipped
    // would fail.
    GameManager::gamePaused = true;
    GameManager::skillButtonPressed = true;
    GameManager::mapButtonPressed = true;
    GameManager::networkConnected = true;
    GameManager::defaultTimeScale = 0.0f;
    SkillManager::Skill4IsActiveRound = 3;
    MapManager::currentActiveStepIndex = 2;
    AdManager::firstTime = false;
    const auto database = platform::ServiceDatabase::OpenInMemory();
    platform::ServiceScreens screens;
    platform::LocalGameService client(*database, screens, platform::SystemSeconds, {});
    // The client and the clock are locals of this test, so no static pointer to them may outlive
    // it.
    PlayGames::platform = &client;
    Analytics::LogEvent("yeni_round");
    Analytics::SetClock(&clock);

    ResetClassWideState();

    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_FALSE(GameManager::skillButtonPressed);
    EXPECT_FALSE(GameManager::mapButtonPressed);
    EXPECT_FALSE(GameManager::networkConnected);
    EXPECT_FLOAT_EQ(GameManager::defaultTimeScale, 1.4f);
    EXPECT_EQ(SkillManager::Skill4IsActiveRound, 0);
    EXPECT_EQ(MapManager::currentActiveStepIndex, -1);
    EXPECT_TRUE(AdManager::firstTime);
    EXPECT_EQ(AdManager::admanagerInstance, nullptr);
    EXPECT_EQ(PlayGames::platform, nullptr);
    EXPECT_TRUE(Analytics::Logged().empty());
    EXPECT_EQ(Analytics::Clock(), nullptr);
}

}  // namespace
}  // namespace skyvolley
