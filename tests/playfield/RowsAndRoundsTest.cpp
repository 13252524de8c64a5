// The row spawner, the round cycle at the catcher, the losing line, the extra-ball pickups and
// the map progression, each driven directly on the assembled game scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DefaultContent.h"
#include "app/GameScene.h"
#include "flow/ClassWideState.h"
#include "flow/GameManager.h"
#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/Random.h"
#include "platform/TempPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "playfield/Control.h"
#include "playfield/EndLine.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/PowerUp.h"
#include "playfield/Spawner.h"
#include "progression/MapManager.h"
#include "progression/MapStep.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"

namespace skyvolley {
namespace {

// One step at sixty frames per second, so Frames(12) advances the game by 0.2 seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a whole game scene for each test, then lets the test call the spawner, the catcher or the
// losing line by hand. Nothing waits for a ball to fly or a row to climb, so a test sets the
// public counters and flags it depends on just before the call.
class RowsAndRoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static members such as SkillManager::Skill4IsActiveRound and
        // MapManager::currentActiveStepIndex outlive a scene, so the reset comes before the new
        // scene is built. The seed also goes first, which makes draws during construction repeat
        // from run to run.
        skyvolley::ResetClassWideState();
        platform::Random::Seed(11);
        game = std::make_unique<GameScene>(test_support::DefaultContent(), SceneSwitches{});
        // A few frames let the new objects start before a test touches them.
        Frames(3);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Frame(kFrame);
        }
    }

    // Looks at direct children of the pool only and leaves out those already marked for
    // destruction, since a destroyed object stays in the tree for a while. The pointers are good
    // only until a frame removes their objects.
    std::vector<platform::GameObject*> PoolChildrenTagged(std::string_view tag) const {
        std::vector<platform::GameObject*> found;
        for (platform::GameObject* child : game->gameObjectPool->children()) {
            if (!child->isDestroying() && child->CompareTag(tag)) {
                found.push_back(child);
            }
        }
        return found;
    }

    // Counts Obstacle components at any depth below the pool, because the component sits on a
    // child of the block's root object. Unlike PoolChildrenTagged, this helper does no filtering
    // of its own for objects being destroyed.
    std::size_t BlockCount() const {
        std::vector<Obstacle*> blocks;
        game->gameObjectPool->GetComponentsInChildren(blocks);
        return blocks.size();
    }

    // A ball-like object with a collider and the given tag, as the catcher and pickups see one.
    platform::Collider& Ball(const std::string& tag) {
        // The object joins the same pool that PoolChildrenTagged searches, so a ball made here
        // with the tag "PlusBullet" counts as an extra ball until it is destroyed.
        platform::GameObject& ball = game->scene().CreateObject(tag, game->gameObjectPool);
        ball.SetTag(tag);
        return ball.AddComponent<platform::CircleCollider>(0.1f);
    }

    // Keeps the order of logging, so comparing the result with a list checks the sequence as well
    // as the names.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const AnalyticsEvent& event : Analytics::Logged()) {
            names.push_back(event.name);
        }
        return names;
    }

    // Declared before the scene so that it is constructed first and destroyed last: the scene
    // never outlives the temporary preferences.
    test_support::TempPrefs prefs;
    std::unique_ptr<GameScene> game;
};

// The flag goes true, false, true, false over the three calls. Only the first lays a row: the
// second finds the flag down, the third finds it up but the game over.
TEST_F(RowsAndRoundsTest, SpawnerLaysARowOnEveryOtherCallAndFlipsEvenWhenTheGameIsOver) {
    Spawner& spawner = *game->spawner;
    spawner.canSpawn = true;
    spawner.obtacleFrequency = 1000;  // practically every slot gets a block
    spawner.Spawn();
    const std::size_t firstRow = BlockCount();
    EXPECT_EQ(firstRow, game->content().field.slotXs.size());
    EXPECT_FALSE(spawner.canSpawn);
    spawner.Spawn();
    EXPECT_EQ(BlockCount(), firstRow) << "the second call lays nothing";
    EXPECT_TRUE(spawner.canSpawn);

    // The flag is up again here, so only the finished game can explain a missing row.
    game->gameManager->gameIsOver = true;
    spawner.Spawn();
    EXPECT_EQ(BlockCount(), firstRow) << "nothing is laid once the game is over";
    EXPECT_FALSE(spawner.canSpawn) << "but the flag still flips";
}

// Covers the slots that the block draw leaves empty. A chest and a pickup can share one slot,
// which is why their positions are compared.
TEST_F(RowsAndRoundsTest, SlotsWithoutBlocksGetChestsBelowAndNoPickupsAtTheBallCeiling) {
    Spawner& spawner = *game->spawner;
    spawner.obtacleFrequency = 1;  // the draw is always 0: never a block
    // The frequencies work in opposite directions. A draw of 0 means no block, but it does mean a
    // chest or a pickup, so 1 gives these in every empty slot while a large value makes them rare.
    spawner.tokenFrequency = 1;
    spawner.powerUpFrequency = 1;
    // 19 is the highest total at which pickups still appear; the second half of the test uses 20,
    // the first total without them.
    game->control->totalBallCount = 19;
    spawner.canSpawn = true;
    spawner.Spawn();
    const std::size_t slots = game->content().field.slotXs.size();
    EXPECT_EQ(BlockCount(), 0u);
    ASSERT_EQ(PoolChildrenTagged("Token").size(), slots);
    ASSERT_EQ(PoolChildrenTagged("PowerUp").size(), slots);
    const platform::Vector3 chest = PoolChildrenTagged("Token").front()->position();
    const platform::Vector3 pickup = PoolChildrenTagged("PowerUp").front()->position();
    EXPECT_FLOAT_EQ(chest.x, pickup.x);
    EXPECT_NEAR(chest.y, pickup.y - 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(chest.z, 0.0f);

    game->control->totalBallCount = 20;
    spawner.canSpawn = true;
    spawner.Spawn();
    // The first row is still in the pool, so the chests double while the pickups stay at the first
    // row's number.
    EXPECT_EQ(PoolChildrenTagged("Token").size(), 2 * slots) << "chests still come";
    EXPECT_EQ(PoolChildrenTagged("PowerUp").size(), slots) << "no pickups at 20 balls";
}

// With two balls and one extra ball out, the round may end only at the third catch, whichever kind
// comes last. Both orders run in one scene, so the second pass also shows that the counters were
// really cleared by the first.
TEST_F(RowsAndRoundsTest, TheRoundChangesOnlyWhenEveryBallAndExtraBallIsCaughtInEitherOrder) {
    ObjectDestroyer& catcher = *game->objectDestroyer;
    Control& control = *game->control;
    for (const bool extraBallFirst : {false, true}) {
        control.shootableBalls = 2;
        control.countOfPowerUps = 1;
        catcher.countOfDestroyedBalls = 0;
        catcher.countOfDestroyedPowerUps = 0;
        // Read again in each pass, because the round number keeps rising through the test.
        const int round = catcher.roundCounterer;
        if (extraBallFirst) {
            catcher.OnTriggerEnter(Ball("PlusBullet"));
        }
        catcher.OnTriggerEnter(Ball("Bullet"));
        catcher.OnTriggerEnter(Ball("Bullet"));
        // If the extra ball came first, the second Bullet completes the set and the round has
        // moved on already; otherwise one catch is still owed.
        EXPECT_EQ(catcher.roundCounterer, round + (extraBallFirst ? 1 : 0));
        if (!extraBallFirst) {
            catcher.OnTriggerEnter(Ball("PlusBullet"));
            EXPECT_EQ(catcher.roundCounterer, round + 1);
        }
        EXPECT_EQ(catcher.countOfDestroyedBalls, 0) << "counters start again";
        EXPECT_EQ(control.countOfPowerUps, 0);
        EXPECT_EQ(Analytics::Logged().back().name, "yeni_round");
        EXPECT_EQ(Analytics::Logged().back().value, catcher.roundCounterer);
        Frames(1);
    }
}

// The first skill ball arrives while the row is still out of sight and starts a round. The second
// arrives with blocks in view, so the round number must stay at the value reached by the first.
TEST_F(RowsAndRoundsTest, ASkillBallStartsTheRoundOnlyWhenNoBlockIsOnScreen) {
    ObjectDestroyer& catcher = *game->objectDestroyer;
    game->spawner->obtacleFrequency = 1000;
    game->spawner->canSpawn = true;
    game->spawner->Spawn();  // a row below the screen
    const int round = catcher.roundCounterer;
    platform::Collider& first = Ball("SkillBullet");
    catcher.OnTriggerEnter(first);
    EXPECT_EQ(catcher.roundCounterer, round + 1) << "the new row is still below y = -6";
    EXPECT_TRUE(first.gameObject().isDestroying());

    // The lambda's vector is bound to the loop and lives until it ends, so the list can be built
    // in place.
    for (Obstacle* block : [&] {
             std::vector<Obstacle*> blocks;
             game->gameObjectPool->GetComponentsInChildren(blocks);
             return blocks;
         }()) {
        // The parent is moved because it carries the whole block; the origin lies well above the
        // -6 limit and so counts as on screen.
        block->gameObject().parent()->SetPosition({0.0f, 0.0f, 0.0f});
    }
    catcher.OnTriggerEnter(Ball("SkillBullet"));
    EXPECT_EQ(catcher.roundCounterer, round + 1) << "with a block on screen it is only removed";
}

// Three calls take the counter from 2 to 1, to 0, and leave it at 0. The marker and the button
// must not change at 1, only once 0 is reached.
TEST_F(RowsAndRoundsTest, SkillFourCountsDownOncePerRoundAndFreesItsButtonAtZero) {
    SkillManager::Skill4IsActiveRound = 2;
    platform::GameObject& marker = *game->gameManager->skill4IsActiveImage;
    // Sets by hand the state of a skill in use: marker shown, button locked.
    marker.SetActive(true);
    auto* button = game->gameManager->skill4Button->GetComponent<platform::Button>();
    button->interactable = false;

    game->objectDestroyer->NextRound();
    EXPECT_EQ(SkillManager::Skill4IsActiveRound, 1);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_FALSE(button->interactable);
    game->objectDestroyer->NextRound();
    game->objectDestroyer->NextRound();
    EXPECT_EQ(SkillManager::Skill4IsActiveRound, 0) << "stops at 0";
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(button->interactable);
}

// The line treats what touches it by kind: a chest just disappears, while a block ends the game.
// The chest goes first, because the check that the game still runs would mean nothing after a
// block.
TEST_F(RowsAndRoundsTest, TheLosingLineRemovesChestsSilentlyAndEndsTheGameOnABlock) {
    EndLine& line = *game->endLine;
    // With no interstitial loaded the end panel opens within the same call, so no frames are
    // needed before checking it.
    game->adManager->interstitialAdLoaded = false;
    game->spawner->obtacleFrequency = 1;
    game->spawner->tokenFrequency = 1;
    game->spawner->canSpawn = true;
    game->spawner->Spawn();
    platform::GameObject* chest = PoolChildrenTagged("Token").front();
    line.OnTriggerEnter(*chest->GetComponent<platform::Collider>());
    EXPECT_TRUE(chest->isDestroying());
    EXPECT_FALSE(game->gameManager->gameIsOver);

    game->spawner->obtacleFrequency = 1000;
    game->spawner->canSpawn = true;
    game->spawner->Spawn();
    Frames(2);  // the blocks start
    std::vector<Obstacle*> blocks;
    game->gameObjectPool->GetComponentsInChildren(blocks);
    ASSERT_FALSE(blocks.empty());
    const int score = game->scoreManager->score;
    // Drops events logged so far, so that the exact list below holds only what the losing block
    // caused.
    Analytics::Clear();
    // The collider belongs to the object with the Obstacle component, but the object checked for
    // removal is its parentTransform, the root of the block.
    line.OnTriggerEnter(*blocks.front()->gameObject().GetComponent<platform::Collider>());

    EXPECT_TRUE(game->gameManager->gameIsOver);
    EXPECT_TRUE(blocks.front()->parentTransform->isDestroying()) << "the whole block goes";
    EXPECT_TRUE(game->UiElement("endPanel")->activeSelf()) << "no interstitial: at once";
    EXPECT_EQ(game->scoreManager->score, score) << "no score for a block the line took";
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"oyun_bitti_yandi", "oyun_bitti_reklam_yuklenmedi"}));
}

// Two ceilings are kept apart here: totalBallCount stops the spawner from laying pickups, while
// countOfBalls stops a pickup from adding a ball. At 20 balls a hit adds none but still launches
// its extra ball; a SkillBullet does the reverse, going from 5 to 6 without an extra ball.
TEST_F(RowsAndRoundsTest, PickupsAddABallBelowTheCeilingAndLaunchAnExtraBallUnlessHitBySkill) {
    struct Case {
        const char* ballTag;
        int ballsBefore;
        int ballsAfter;
        int powerUpsAfter;
        std::size_t extraBalls;
    };
    for (const Case c : {Case{"Bullet", 5, 6, 1, 1}, Case{"PlusBullet", 20, 20, 1, 1},
                         Case{"SkillBullet", 5, 6, 0, 0}}) {
        SCOPED_TRACE(c.ballTag);
        // Empties the pool so that the first pickup found later belongs to this case. Destroy only
        // marks the objects, which keeps this loop valid; the frame after it takes them out.
        for (platform::GameObject* child : game->gameObjectPool->children()) {
            game->scene().Destroy(*child);
        }
        Frames(1);
        Control& control = *game->control;
        control.countOfBalls = c.ballsBefore;
        control.countOfPowerUps = 0;
        game->spawner->obtacleFrequency = 1;
        game->spawner->tokenFrequency = 1000;
        game->spawner->powerUpFrequency = 1;
        // Kept low so that the spawner lays pickups even in the case where countOfBalls is 20.
        game->control->totalBallCount = 1;
        game->spawner->canSpawn = true;
        game->spawner->Spawn();
        Frames(1);
        platform::GameObject* pickup = PoolChildrenTagged("PowerUp").front();
        platform::Collider& ball = Ball(c.ballTag);
        // Built from the pickup's side, as its own collision callback expects: its collider is
        // thisCollider and the ball is the other one.
        platform::ContactInfo contact;
        contact.thisCollider = pickup->GetComponent<platform::Collider>();
        contact.otherCollider = &ball;
        contact.contactCount = 1;
        pickup->GetComponent<PowerUp>()->OnCollisionEnter(contact);

        EXPECT_EQ(control.countOfBalls, c.ballsAfter);
        EXPECT_EQ(control.countOfPowerUps, c.powerUpsAfter);
        // Switched off at the moment of the hit, so a second ball cannot set off the same pickup
        // while it is still in the scene.
        EXPECT_FALSE(pickup->GetComponent<platform::Collider>()->enabled());
        // The test's own ball must go before the count below, or the "PlusBullet" case would find
        // two extra balls instead of one.
        game->scene().Destroy(ball.gameObject());
        for (int i = 0; i < 12; ++i) {
            Frames(1);
        }
        EXPECT_EQ(PoolChildrenTagged("PlusBullet").size(), c.extraBalls);
        EXPECT_TRUE(PoolChildrenTagged("PowerUp").size() < game->content().field.slotXs.size())
            << "the hit pickup is gone";
    }
}

// Replaces the shipped map steps with a short known list, so the expected maps can be worked out
// by hand.
class MapProgressionTest : public RowsAndRoundsTest {
  protected:
    // Steps at 0, 50 (no change), 100 and 300; maps 0, 1 and 2.
    void UseSteps() {
        MapManager& maps = *game->mapManager;
        maps.steps.clear();
        maps.mapBackgrounds = {"map.a", "map.b", "map.c"};
        for (const auto& [points, change] :
             std::vector<std::pair<int, bool>>{{0, true}, {50, false}, {100, true}, {300, true}}) {
            platform::GameObject& object = game->scene().CreateObject("Step");
            auto& look = object.AddComponent<platform::Image>();
            auto& step = object.AddComponent<MapStep>();
            step.image = &look;
            step.ScorePoint = points;
            step.mapChangePoint = change;
            maps.steps.push_back(&step);
        }
        // -1 stands for no map chosen yet, so the check settles on map 0 at the starting score.
        // Clearing the log afterwards makes MapEvents count from zero.
        MapManager::currentActiveStepIndex = -1;
        maps.CheckMapChange(false);
        Analytics::Clear();
    }
    std::string Background() const {
        return game->mapManager->backgroundImage->GetComponent<platform::Image>()->sprite;
    }
    int MapEvents() const {
        int count = 0;
        for (const AnalyticsEvent& event : Analytics::Logged()) {
            count += event.name == "map_degisti" ? 1 : 0;
        }
        return count;
    }
};

// The index counts only steps that change the map. A score of 99 passes the step at 50 and stays
// on index 0; 350 passes both 100 and 300 and lands on index 2 with a single event, not one for
// each step passed.
TEST_F(MapProgressionTest, TheMapFollowsTheScoreWithOneFlashPerChangeAndSilentResets) {
    UseSteps();
    MapManager& maps = *game->mapManager;
    game->scoreManager->score = 99;
    maps.CheckMapChange(true);
    EXPECT_EQ(MapManager::currentActiveStepIndex, 0);
    EXPECT_EQ(MapEvents(), 0);

    game->scoreManager->score = 350;  // two change steps within one round
    maps.CheckMapChange(true);
    EXPECT_EQ(MapManager::currentActiveStepIndex, 2);
    EXPECT_EQ(Background(), "map.c");
    ASSERT_EQ(MapEvents(), 1);
    EXPECT_EQ(Analytics::Logged().back().value, 2);
    Frames(10);
    EXPECT_GT(maps.flashEffect->alpha, 0.0f) << "the flash is fading in";

    game->scoreManager->score = 0;
    MapManager::currentActiveStepIndex = -1;
    maps.CheckMapChange(false);
    EXPECT_EQ(Background(), "map.a");
    EXPECT_EQ(MapEvents(), 1) << "setting the map back is silent";
}

// A score of 60 has passed the steps at 0 and 50, so two are lit. The step at 50 lights although
// it changes no map.
TEST_F(MapProgressionTest, TheBarLightsTheStepsReached) {
    UseSteps();
    game->scoreManager->score = 60;
    game->mapManager->ArrangeMapSteps();
    std::vector<bool> lit;
    for (const MapStep* step : game->mapManager->steps) {
        lit.push_back(step->mapActive);
        EXPECT_EQ(step->gameObject().GetComponent<platform::Image>()->color,
                  step->mapActive ? MapStep::ActiveColor : MapStep::PassiveColor);
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false}));
}

}  // namespace
}  // namespace skyvolley
