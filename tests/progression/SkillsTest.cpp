// The four skills as a player meets them: in a game of the assembled scene, through the skills
// panel's buttons, with the advertising component's skill video for the video path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DefaultContent.h"
#include "app/RunnerSession.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Label.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"

namespace {

using skyvolley::DatabaseHelper;
using skyvolley::ReplyJson;
using skyvolley::SkillManager;
using test_support::RunnerSession;

// Rewrites the whole stored record with one field changed, so the rest of the player's data
// survives. It needs a record to exist already, which is why the tests call it only after the
// session has been built. The skills panel is not told of the change.
void SetCoins(int coins) {
    skyvolley::UserModel record = DatabaseHelper::GetUserModel().value();
    record.Coin = coins;
    DatabaseHelper::SetUserModel(record);
}

// Works like SetCoins, on the switch that decides whether a skill also spawns its burst.
void SetEffects(bool on) {
    skyvolley::UserModel record = DatabaseHelper::GetUserModel().value();
    record.EffectsOpen = on;
    DatabaseHelper::SetUserModel(record);
}

// Asks the game anew at each call, so two calls around a skill may give different blocks. The
// pointers belong to the game.
std::vector<skyvolley::Obstacle*> BlocksOnScreen(RunnerSession& session) {
    return session.runner().game().gameManager->GetInScreenObtackles();
}

// Walks each root object's tree with an explicit stack instead of recursion, so a burst is found
// however deeply it is parented. Objects already on their way out are not counted, since they can
// still hang in the tree.
std::size_t SkillEffects(RunnerSession& session) {
    std::size_t count = 0;
    std::vector<platform::GameObject*> all;
    for (platform::GameObject* root : session.runner().game().scene().RootObjects()) {
        std::vector<platform::GameObject*> stack{root};
        while (!stack.empty()) {
            platform::GameObject* object = stack.back();
            stack.pop_back();
            count += object->name() == "SkillEffect" && !object->isDestroying() ? 1 : 0;
            stack.insert(stack.end(), object->children().begin(), object->children().end());
        }
    }
    return count;
}

// A game whose first row has risen on screen, with the skills panel open.
void OpenSkillsWithBlocksOnScreen(RunnerSession& session) {
    // The order matters: the row has to finish rising before the panel opens, or the strikes would
    // find no target. A failed ASSERT returns from this helper only, and the calling test carries
    // on.
    session.StartGame();
    session.Do("wait 0.7");  // the first round's rise is a tween
    ASSERT_FALSE(BlocksOnScreen(session).empty());
    session.Do("tap InGameSkillsButton");
    session.Do("wait 0.2");  // the panel button's guard runs out
}

TEST(SkillsTest, SkillOneTakesTwiceTheCannonsDamageOffEveryBlockOnScreen) {
    skyvolley::GameContent content = test_support::DefaultContent();
    // Changed before the session is built, because the session receives the content in its
    // constructor. With a damage of 7 the strike must take 2 * 7 = 14.
    content.cannons.front().damage = 7;
    RunnerSession session(1, {}, content);
    OpenSkillsWithBlocksOnScreen(session);
    SetCoins(100);
    std::vector<int> before;
    for (const skyvolley::Obstacle* block : BlocksOnScreen(session)) {
        before.push_back(block->hp);
    }
    // Nothing runs between this call and the loop above, so struck[i] and before[i] describe the
    // same block. The list is kept because the strike may change what is on screen.
    const std::vector<skyvolley::Obstacle*> struck = BlocksOnScreen(session);
    session.Do("tap UseSkill1");
    for (std::size_t i = 0; i < struck.size(); ++i) {
        // Only blocks that outlive the strike are compared: one at 20 must end at 6, while one at
        // 14 or less is used up and its hp says nothing useful.
        if (before[i] > 14) {
            EXPECT_EQ(struck[i]->hp, before[i] - 14);
        }
    }
    EXPECT_EQ(DatabaseHelper::GetCoin(), 100 - session.runner().game().skillManager->Skill1Price);
    EXPECT_EQ(session.EventCount("skill_bir_kullanildi"), 1);
    // The flash is read twice: at 20 straight after the tap, and back at 1 once 0.2 s have passed.
    EXPECT_EQ(session.Do("state")["lightIntensity"], 20.0);
    session.Do("wait 0.2");
    EXPECT_EQ(session.Do("state")["lightIntensity"], 1.0);
}

TEST(SkillsTest, SkillThreeClearsTheScreenAndTheNextRoundFollowsWithoutABall) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SetCoins(100);
    const int round = session.Do("state")["roundCounterer"].get<int>();
    session.Do("tap UseSkill3");
    // Accepts both ways a cleared block can look right after the tap: gone from the list, or still
    // listed but marked for destruction.
    EXPECT_TRUE(BlocksOnScreen(session).empty() || BlocksOnScreen(session).front()->isDestroying());
    ReplyJson state = session.Do("state");
    EXPECT_EQ(state["roundCounterer"], round) << "not before 0.15 s";
    EXPECT_NE(state["cameraOffset"][0], 0.0) << "the camera shakes";
    // Carries the game past the 0.15 s mark, after which the round has moved on by exactly one and
    // the shake has settled to a zero offset.
    session.Do("wait 0.2");
    state = session.Do("state");
    EXPECT_EQ(state["roundCounterer"], round + 1);
    EXPECT_EQ(state["cameraOffset"], ReplyJson({0.0, 0.0}));
    EXPECT_TRUE(state["canShoot"].get<bool>()) << "no ball was fired";
}

TEST(SkillsTest, OneSkillPerRoundAndAPressNeverFiresTheCannon) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SetCoins(1000);
    session.Do("tap UseSkill2");
    // Read after skill 2 has been paid for, so a later difference could come only from the calls
    // below.
    const int coins = DatabaseHelper::GetCoin();
    const double angle = session.Do("state")["angle"].get<double>();
    // The panel is shut and the skills button greyed out; a direct call must do nothing too.
    EXPECT_NE(session.Send("tap InGameSkillsButton")["ok"], true);
    // Calling the manager directly goes round the buttons, so its own once-per-round check has to
    // refuse. Unchanged coins and zero events together show that neither skill got as far as
    // paying or logging.
    session.runner().game().skillManager->UseSkill1();
    session.runner().game().skillManager->UseSkill4();
    EXPECT_EQ(DatabaseHelper::GetCoin(), coins);
    EXPECT_EQ(session.EventCount("skill_bir_kullanildi"), 0);
    EXPECT_EQ(session.EventCount("skill_dort_kullanildi"), 0);
    const ReplyJson state = session.Do("state");
    EXPECT_TRUE(state["canShoot"].get<bool>());
    EXPECT_EQ(state["angle"], angle);
    // Together with the unchanged angle, this shows that the tap on the skill button was not also
    // taken as aiming or shooting.
    EXPECT_TRUE(session.runner().game().scene().FindGameObjectsWithTag("Bullet").empty());
}

TEST(SkillsTest, StrikesNeedABlockOnScreenButSkillFourDoesNot) {
    RunnerSession session;
    // Unlike the shared helper, this does not wait for the rise, so the three strikes have no
    // target and must leave all 1000 coins alone.
    session.Do("tap StartButton");  // the first row is still below the screen
    SetCoins(1000);
    SkillManager& skills = *session.runner().game().skillManager;
    skills.UseSkill1();
    skills.UseSkill2();
    skills.UseSkill3();
    EXPECT_EQ(DatabaseHelper::GetCoin(), 1000);
    EXPECT_EQ(session.EventCount("skill_uc_kullanildi"), 0);
    skills.UseSkill4();
    EXPECT_EQ(DatabaseHelper::GetCoin(), 1000 - skills.Skill4Price);
    // The counter is a static member, so it is read through the class and not through one manager.
    EXPECT_EQ(SkillManager::Skill4IsActiveRound, 10);
}

TEST(SkillsTest, TheSkillFourBadgeCountsTheRoundsDownAndThenFreesTheButton) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SetCoins(1000);
    session.Do("tap UseSkill4");
    ReplyJson ui = session.Do("state")["ui"];
    EXPECT_TRUE(ui["skill4IsActiveImage"]["visible"].get<bool>());
    EXPECT_FALSE(ui["skill4Button"]["interactable"].get<bool>());
    skyvolley::ObjectDestroyer& catcher = *session.runner().game().objectDestroyer;
    platform::GameObject& badge = *session.runner().game().gameManager->skill4IsActiveImage;
    // Calling NextRound directly passes the rounds without playing them. The count starts at 10,
    // so the first pass must leave 9 and the tenth 0. The label is not compared at 0, because the
    // badge is hidden by then.
    for (int left = 9; left >= 0; --left) {
        catcher.NextRound();
        EXPECT_EQ(SkillManager::Skill4IsActiveRound, left);
        if (left > 0) {
            EXPECT_EQ(badge.GetComponentInChildren<platform::Label>()->text, std::to_string(left));
        }
    }
    EXPECT_FALSE(badge.activeSelf());
    // Using the skill shut the panel, so it is opened again before the button's state is read.
    session.Do("tap InGameSkillsButton");
    ui = session.Do("state")["ui"];
    EXPECT_TRUE(ui["skill4Button"]["interactable"].get<bool>());
}

TEST(SkillsTest, TheVideoPaysForTheSkillAndItsEventIsLoggedTwice) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SkillManager& skills = *session.runner().game().skillManager;
    // With a price of 50 and 30 coins the skill cannot be paid for, so its button offers the
    // video. The reward makes 30 + 50 = 80, and the skill takes 50 again. Since the coins end
    // where they began, the bullet and the event count are what prove that the skill fired.
    skills.Skill2Price = 50;
    SetCoins(30);
    // SetCoins writes only the record, so the tags have to be refreshed by hand before they are
    // read.
    skills.ArrangeSkillButtonPriceUIStatus();
    EXPECT_EQ(session.Do("state")["skills"][1]["tag"], "video");
    session.Do("tap UseSkill2");
    // The manager remembers which skill the video is for until the reward arrives, then goes back
    // to 0.
    EXPECT_EQ(session.Do("state")["skillManagerRequestRewardSkill"], 2);
    session.Do("wait 16");  // the video plays to its end and its reward arrives
    EXPECT_EQ(DatabaseHelper::GetCoin(), 30) << "80 with the reward, 30 once skill 2 fired";
    EXPECT_EQ(session.Do("state")["skillManagerRequestRewardSkill"], 0);
    EXPECT_EQ(session.runner().game().scene().FindGameObjectsWithTag("SkillBullet").size(), 1u);
    EXPECT_EQ(session.EventCount("skill_iki_kullanildi"), 2);
}

TEST(SkillsTest, ARewardWhoseSkillIsStoppedLeavesItsCoins) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SkillManager& skills = *session.runner().game().skillManager;
    // Marks the round's skill as spent, then sets the pending request and calls the reward handler
    // directly, with no video. The price of skill 3 is credited before the skill is tried, so the
    // refusal leaves 5 plus that price, and the request is cleared all the same.
    session.runner().game().objectDestroyer->skillUsedRound = true;
    SetCoins(5);
    skills.skillManagerRequestRewardSkill = 3;
    skills.UseSkillWithRewardedAd();
    EXPECT_EQ(DatabaseHelper::GetCoin(), 5 + skills.Skill3Price);
    EXPECT_EQ(skills.skillManagerRequestRewardSkill, 0);
}

TEST(SkillsTest, TheEffectsSwitchLeavesOutTheBurstsAndNothingElse) {
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        RunnerSession session;
        OpenSkillsWithBlocksOnScreen(session);
        SetEffects(effects);
        SetCoins(1000);
        SkillManager& skills = *session.runner().game().skillManager;
        skills.UseSkill1();
        const std::size_t afterStrike = SkillEffects(session);
        // Lifts the once-per-round limit by hand so that a second skill can fire in the same
        // round.
        session.runner().game().objectDestroyer->skillUsedRound = false;
        skills.UseSkill4();
        EXPECT_EQ(afterStrike, effects ? 1u : 0u);
        // No time passes between the two skills, so the first burst is still alive and the total
        // is 2. The round counter and the coins must come out the same with the switch on or off.
        EXPECT_EQ(SkillEffects(session), effects ? 2u : 0u);
        EXPECT_EQ(SkillManager::Skill4IsActiveRound, 10);
        EXPECT_EQ(DatabaseHelper::GetCoin(), 1000 - skills.Skill1Price - skills.Skill4Price);
    }
}

TEST(SkillsTest, ACoinThatReachesAPriceTurnsTheVideoTagIntoThePrice) {
    RunnerSession session;
    OpenSkillsWithBlocksOnScreen(session);
    SkillManager& skills = *session.runner().game().skillManager;
    // Starts one coin below the price. The test refreshes the tags only before the token, so the
    // change to the price has to come from IncrementToken itself.
    SetCoins(skills.Skill1Price - 1);
    skills.ArrangeSkillButtonPriceUIStatus();
    EXPECT_EQ(session.Do("state")["skills"][0]["tag"], "video");
    session.runner().game().scoreManager->IncrementToken();
    const ReplyJson state = session.Do("state");
    EXPECT_EQ(state["skills"][0]["tag"], "price");
    EXPECT_EQ(state["ui"]["skill1PriceUI"]["visible"], true);
}

}  // namespace
